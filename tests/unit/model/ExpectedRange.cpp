/*
 * Models in exact integers what the range window should show, so the test can compare against it.
 * The constructor lays out the boxes. press, move and release keep the form's hold (held, holder)
 * and the two drag flags. load, newSeries and fire change the series. press records which element
 * took the press, and later moves and releases go to that element through target, not to whatever
 * lies under the pointer. A release on the rear sight calls fire. fire places the next hole from
 * the sights' offsets, so load must come first; otherwise fire only counts the shot and sets
 * impossibleShot.
 */
#include "ExpectedRange.h"

namespace modeltest {

namespace {

// Nearest integer to num / den (den > 0), ties to the even one.
std::int64_t roundHalfEven(std::int64_t num, std::int64_t den)
{
    // C++ division truncates toward zero, so a negative remainder is folded back to make q the
    // floor. For example, -3/2 gives q -1, r -1, then -2, 1; that is a tie with q even, so the
    // result is -2. 3/2 ties on an odd q and becomes 2.
    std::int64_t q = num / den;
    std::int64_t r = num % den;
    if (r < 0) {
        --q;
        r += den;
    }
    if (2 * r > den || (2 * r == den && q % 2 != 0)) {
        ++q;
    }
    return q;
}

bool inside(std::int64_t x, std::int64_t y, std::int64_t left, std::int64_t top, std::int64_t width,
            std::int64_t height)
{
    // Half-open: the left and top edges are inside, the right and bottom edges are not.
    return x >= left && x < left + width && y >= top && y < top + height;
}

// The two buttons, in half twips: they cover every picture.
bool onButton(std::int64_t x, std::int64_t y)
{
    // Neu at 120 twips across and Laden at 1440, both 7800 down and 1215 by 495 twips, the same
    // boxes ModelRig aims at.
    return inside(x, y, 2 * 120, 2 * 7800, 2 * 1215, 2 * 495) ||
           inside(x, y, 2 * 1440, 2 * 7800, 2 * 1215, 2 * 495);
}

} // namespace

ExpectedRange::ExpectedRange()
{
    // Takes twips and stores half twips, so every layout number below is in whole twips.
    const auto place = [this](int element, std::int64_t left, std::int64_t top, std::int64_t width,
                              std::int64_t height, bool visible) {
        boxes[element] = {2 * left, 2 * top, 2 * width, 2 * height, visible};
    };
    place(SmallTarget, 4200, 2400, 720, 720, true);
    place(RearSight, 2040, 2880, 2250, 2250, false);
    place(FrontSight, 6120, 4680, 2250, 2250, false);
    place(LargeTarget, 9840, 0, 8370, 8430, true);
    // Holes stack in a column 360 twips apart and start hidden; pellets lie in a row 960 twips
    // apart, pellet 0 leftmost.
    for (int i = 0; i < 5; ++i) {
        place(FirstHole + i, 9480, 6600 + 360 * i, 315, 315, false);
        place(FirstPellet + i, 2880 + 960 * i, 7680, 750, 750, true);
    }
}

int ExpectedRange::elementAt(std::int64_t x, std::int64_t y) const
{
    // Buttons lie above every picture, so a point on one reaches no element.
    if (onButton(x, y)) {
        return -1;
    }
    // Scans from the top of the stack down, so the topmost visible box wins; hidden boxes are
    // passed through.
    for (int element = ElementCount - 1; element >= 0; --element) {
        const Box &b = boxes[element];
        if (b.visible && inside(x, y, b.left, b.top, b.width, b.height)) {
            return element;
        }
    }
    return -1;
}

// While a button is down the element that took the press gets the events, and only while it
// shows.
int ExpectedRange::target(std::int64_t x, std::int64_t y) const
{
    // With no button held the pointer decides; otherwise only the holder can receive, and a hidden
    // holder receives nothing.
    if (held == 0) {
        return elementAt(x, y);
    }
    return holder >= 0 && boxes[holder].visible ? holder : -1;
}

void ExpectedRange::grab(int element, std::int64_t x, std::int64_t y)
{
    // The offset is kept in whole twips, rounded half to even, so a 5 half-twip offset becomes 2
    // and move then puts the corner one half twip off the pointer.
    grabX = roundHalfEven(x - boxes[element].left, 2);
    grabY = roundHalfEven(y - boxes[element].top, 2);
}

void ExpectedRange::press(int button, std::int64_t x, std::int64_t y)
{
    if (!isFormButton(button)) {
        return;
    }
    // Only the first button of a hold picks the holder; later buttons join held and keep it.
    if (held == 0) {
        holder = elementAt(x, y);
    }
    held |= button;
    const int element = target(x, y);
    // The front sight drags only while the rear sight is hidden; the rear sight drags whenever it
    // takes the press. A new drag clears any leftover flag.
    if (element == FrontSight && !boxes[RearSight].visible) {
        ringDrag = true;
        leftoverRing = false;
        grab(element, x, y);
    } else if (element == RearSight) {
        diopterDrag = true;
        leftoverDiopter = false;
        grab(element, x, y);
    }
}

void ExpectedRange::move(std::int64_t x, std::int64_t y)
{
    const int element = target(x, y);
    // With nothing held, target is the element under the pointer, so a drag flag left set makes a
    // sight follow bare moves over it.
    if ((element == FrontSight && ringDrag) || (element == RearSight && diopterDrag)) {
        // The grab point goes under the pointer.
        boxes[element].left = x - 2 * grabX;
        boxes[element].top = y - 2 * grabY;
    }
}

void ExpectedRange::release(int button, std::int64_t x, std::int64_t y)
{
    if (!isFormButton(button) || (held & button) == 0) {
        return;
    }
    // Taken before held is cleared, so while a button is still held this is the holder.
    const int element = target(x, y);
    const int heldBy = holder;
    held &= ~button;
    if (held == 0) {
        holder = -1;
    }
    if (element == FrontSight && ringDrag) {
        // Dropping the front sight shows the rear sight, which is the next step to a shot.
        boxes[RearSight].visible = true;
        ringDrag = false;
        leftoverRing = false;
    } else if (element == RearSight) {
        ringDrag = false;
        diopterDrag = false;
        leftoverRing = leftoverDiopter = false;
        fire();
    } else if (element < 0 && held == 0) {
        // The hidden holder never hears of this release.
        leftoverRing = leftoverRing || (heldBy == FrontSight && ringDrag);
        leftoverDiopter = leftoverDiopter || (heldBy == RearSight && diopterDrag);
    }
}

void ExpectedRange::buttonsDown(int buttons)
{
    // Only buttons the form holds but the platform no longer reports end the hold; extra buttons
    // reported down change nothing. For example, held 1 and buttons 0 loses the hold.
    if ((held & ~buttons) != 0) {
        loseHold();
    }
}

// The element that held the mouse ends its drag: no release will come.
void ExpectedRange::loseHold()
{
    if (held == 0) {
        return;
    }
    // Only the lost holder's drag ends; the other sight's flags stay as they are.
    const int lost = holder;
    held = 0;
    holder = -1;
    if (lost == FrontSight) {
        ringDrag = false;
        leftoverRing = false;
    } else if (lost == RearSight) {
        diopterDrag = false;
        leftoverDiopter = false;
    }
}

void ExpectedRange::load()
{
    boxes[FrontSight].visible = true;
    boxes[RearSight].visible = false;
    boxes[FrontSight].left = 2 * 6240;
    boxes[FrontSight].top = 2 * 4680;
    boxes[RearSight].left = 2 * 2880;
    boxes[RearSight].top = 2 * 2400;
    ++shotCount;
    // Pellets are hidden from the right: the first load hides pellet 4. Focus is Laden only while
    // ladenEnabled, since the fifth load moves it away and clickLaden and tab set Laden only while
    // enabled, so shotCount stays within five.
    boxes[FirstPellet + 5 - shotCount].visible = false;
    if (shotCount == 5) {
        ladenEnabled = false;
        if (focus == Focus::Laden) {
            focus = Focus::Window;
        }
    }
}

void ExpectedRange::newSeries()
{
    shotCount = 0;
    for (int i = 0; i < 5; ++i) {
        boxes[FirstPellet + i].visible = true;
        boxes[FirstHole + i].visible = false;
    }
    ladenEnabled = true;
    boxes[FrontSight].visible = false;
    boxes[RearSight].visible = false;
}

void ExpectedRange::clickLaden()
{
    if (ladenEnabled) {
        focus = Focus::Laden;
        load();
    }
}

void ExpectedRange::clickNeu()
{
    focus = Focus::Neu;
    newSeries();
}

void ExpectedRange::pressFocused()
{
    if (focus == Focus::Laden) {
        load();
    } else if (focus == Focus::Neu) {
        newSeries();
    }
}

// Tab order: Laden, then Neu; a disabled Laden is passed over.
void ExpectedRange::tab(bool forward)
{
    // A greyed Laden leaves Neu as the only stop. With two buttons, forward and back both swap.
    if (!ladenEnabled) {
        focus = Focus::Neu;
    } else if (focus == Focus::Window) {
        focus = forward ? Focus::Laden : Focus::Neu;
    } else {
        focus = focus == Focus::Laden ? Focus::Neu : Focus::Laden;
    }
}

std::int64_t ExpectedRange::centre(int element, bool across) const
{
    const Box &b = boxes[element];
    // Centre in whole twips. For a front sight at 6240 twips with a 2250-twip width: 12480 + 2250
    // half twips, rounded half to even and halved, gives 7365.
    return across ? roundHalfEven(b.left + b.width / 2, 2) : roundHalfEven(b.top + b.height / 2, 2);
}

void ExpectedRange::fire()
{
    ++shots;
    if (shotCount < 1) {
        impossibleShot = true; // the window fails here; the checks report it
        return;
    }
    const std::int64_t rx = centre(FrontSight, true);
    const std::int64_t ry = centre(FrontSight, false);
    // Small target centre 4560, 2760; 15.05 = 301 / 20.
    const std::int64_t hx = roundHalfEven(((rx - 4560) + (rx - centre(RearSight, true))) * 301, 20);
    const std::int64_t hy =
        roundHalfEven(((ry - 2760) + (ry - centre(RearSight, false))) * 301, 20);
    Box &hole = boxes[FirstHole + shotCount - 1];
    hole.visible = true;
    // 14025, 4215 is the large target's centre in twips (9840 + 8370/2, 0 + 8430/2). Subtracting
    // 315 half twips, half the hole's width, centres the hole there.
    hole.left = 2 * (14025 + hx) - 315;
    hole.top = 2 * (4215 + hy) - 315;
}

} // namespace modeltest
