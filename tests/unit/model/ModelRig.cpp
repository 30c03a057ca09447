/*
 * Drives the real range window through its form and one event gate, the way a backend does, beside
 * an ExpectedRange that takes the same events, and reports where they part. apply snapshots the
 * expectation and the drawn scene, works out one pointer from the expectation, then feeds that
 * pointer to expect and then to drive. Afterwards differences compares window and expectation bit
 * for bit, and invariants checks the rules a user would state. m_physical carries the buttons held
 * from one event to the next. m_quiet and m_lostSight carry a lost hold forward until the next
 * form-button press. runSequence runs a whole sequence on a fresh rig and stops at the first event
 * that breaks something.
 */
#include "ModelRig.h"

#include <cmath>
#include <sstream>

namespace modeltest {

namespace {

using E = ExpectedRange;

toolkit::PushButton *buttonFor(range::RangeWindow &window, E::Focus focus)
{
    // The window focus maps to no button, to match a form focus of nullptr.
    switch (focus) {
    case E::Focus::Laden:
        return &window.cmdLaden;
    case E::Focus::Neu:
        return &window.cmdNeu;
    case E::Focus::Window:
        break;
    }
    return nullptr;
}

const toolkit::PictureElement &elementOf(range::RangeWindow &window, int element)
{
    switch (element) {
    case E::SmallTarget:
        return window.scheibe_klein;
    case E::RearSight:
        return window.diopter;
    case E::FrontSight:
        return window.ringkorn;
    case E::LargeTarget:
        return window.Scheibegross;
    default:
        // Past LargeTarget come the five holes and then the five pellets; the offset within each
        // group is the index passed on.
        if (element < E::FirstPellet) {
            return window.schussloch(static_cast<std::int16_t>(element - E::FirstHole));
        }
        return window.diabolo(static_cast<std::int16_t>(element - E::FirstPellet));
    }
}

const char *focusName(E::Focus focus)
{
    return focus == E::Focus::Laden ? "Laden" : focus == E::Focus::Neu ? "Neu" : "window";
}

bool isMouseAct(Act act)
{
    // The acts that go through the form's hold; clicks and keys are left out.
    return act == Act::Press || act == Act::Move || act == Act::Release ||
           act == Act::ButtonsDown || act == Act::CancelHold;
}

} // namespace

// A scale equal to kHalfTwipPointer makes pointerFor place the pointer directly in half twips and
// skip the pixel grid; m_scale is then built at 1.0.
ModelRig::ModelRig(double scale)
    : m_halfTwips(scale == kHalfTwipPointer), m_scale(m_halfTwips ? 1.0 : scale),
      m_window(m_sound, "/opt/mirator"),
      m_gate([this](const std::string &text) { m_errors.push_back(text); })
{
    // The expectation starts with focus on Laden, and differences compares the two after every
    // event, from the first on.
    m_window.form().focusFirst();
}

ModelRig::Pointer ModelRig::pointerFor(const WindowEvent &event) const
{
    // By default the whole window, 18225 by 8430 twips. Every box comes from the expectation
    // before the event, which is where the user sees it.
    E::Box box{0, 0, 2 * 18225, 2 * 8430, true};
    switch (event.anchor) {
    case Anchor::Window:
        break;
    case Anchor::Sight:
        box =
            m_expected.boxes[m_expected.boxes[E::RearSight].visible ? E::RearSight : E::FrontSight];
        break;
    case Anchor::Ringkorn:
        box = m_expected.boxes[E::FrontSight];
        break;
    case Anchor::Diopter:
        box = m_expected.boxes[E::RearSight];
        break;
    case Anchor::SmallTarget:
        box = m_expected.boxes[E::SmallTarget];
        break;
    case Anchor::LargeTarget:
        box = m_expected.boxes[E::LargeTarget];
        break;
    case Anchor::Pellet:
        // The pellet row: from 2880 to the last pellet's far edge, 2880 + 4 × 960 + 750 = 7470, so
        // 4590 wide.
        box = {2 * 2880, 2 * 7680, 2 * 4590, 2 * 750, true};
        break;
    case Anchor::Laden:
        box = {2 * 1440, 2 * 7800, 2 * 1215, 2 * 495, true};
        break;
    case Anchor::Neu:
        box = {2 * 120, 2 * 7800, 2 * 1215, 2 * 495, true};
        break;
    }
    Pointer p{};
    if (m_halfTwips) {
        // event.x and event.y are percentages of the box, floored. For example, left 8400, width
        // 1440 and 50 give 8400 + 720 = 9120 half twips, or 4560 twips.
        const auto at = [](std::int64_t start, std::int64_t extent, int percent) {
            const double across = static_cast<double>(extent) * (percent / 100.0);
            return start + static_cast<std::int64_t>(std::floor(across));
        };
        p.halfX = at(box.left, box.width, event.x);
        p.halfY = at(box.top, box.height, event.y);
        // The halving is exact while halfX fits a float's 24-bit significand.
        p.x = static_cast<float>(p.halfX) / 2;
        p.y = static_cast<float>(p.halfY) / 2;
        return p;
    }
    // The element as it is drawn, in device pixels; the pointer on one of them.
    const auto devicePixel = [this](std::int64_t start, std::int64_t extent, int percent) {
        const toolkit::PixelSpan span =
            m_scale.span(static_cast<float>(start) / 2, static_cast<float>(extent) / 2);
        const double across = (span.last - span.first) * (percent / 100.0);
        return span.first + static_cast<int>(std::floor(across));
    };
    p.x = m_scale.pointerTwips(devicePixel(box.left, box.width, event.x));
    p.y = m_scale.pointerTwips(devicePixel(box.top, box.height, event.y));
    p.halfX = std::llround(2.0 * p.x);
    p.halfY = std::llround(2.0 * p.y);
    return p;
}

std::int16_t ModelRig::reportedDown(const WindowEvent &event) const
{
    // kAsHeld reports m_physical, the buttons the rig tracks as down.
    return event.down == kAsHeld ? m_physical : event.down;
}

// As a backend does it: every event through the one gate, the pointer through the pixel grid.
void ModelRig::drive(const WindowEvent &event, const Pointer &p)
{
    toolkit::Form &form = m_window.form();
    switch (event.act) {
    case Act::Press: {
        // m_physical changes before reportedDown is read, so with kAsHeld a press reports its own
        // button down and a release reports its own button up.
        m_physical = static_cast<std::int16_t>(m_physical | event.button);
        const auto down = reportedDown(event);
        m_gate.deliver([&] { form.reportPress(event.button, down, event.shift, p.x, p.y); });
        break;
    }
    case Act::Move: {
        const auto down = reportedDown(event);
        m_gate.deliver([&] { form.reportMove(down, event.shift, p.x, p.y); });
        break;
    }
    case Act::Release: {
        m_physical = static_cast<std::int16_t>(m_physical & ~event.button);
        const auto down = reportedDown(event);
        m_gate.deliver([&] { form.reportRelease(event.button, down, event.shift, p.x, p.y); });
        break;
    }
    case Act::ButtonsDown:
        m_gate.deliver([&] { form.buttonsDown(event.down); });
        break;
    case Act::CancelHold:
        m_gate.deliver([&] { form.cancelHold(); });
        break;
    case Act::ClickLaden:
    case Act::ClickNeu: {
        // A click on a button gives it the focus first, unless it is greyed.
        toolkit::PushButton &button =
            event.act == Act::ClickLaden ? m_window.cmdLaden : m_window.cmdNeu;
        form.setFocus(&button);
        m_gate.deliver([&] { button.click(); });
        break;
    }
    case Act::Space:
    case Act::Enter:
        m_gate.deliver([&] { form.pressFocused(); });
        break;
    case Act::Tab:
    case Act::BackTab:
        // With no next button the focus stays where it is.
        if (toolkit::PushButton *next = form.nextInTabOrder(event.act == Act::Tab)) {
            form.setFocus(next);
        }
        break;
    case Act::FocusWindow:
        form.setFocus(nullptr);
        break;
    }
    form.takeChanges();
}

void ModelRig::expect(const WindowEvent &event, const Pointer &p)
{
    // What the platform reports down; the form takes a press's own button as not yet down and a
    // release's as still down.
    const int down = event.down == kAsHeld ? m_physical : event.down;
    switch (event.act) {
    case Act::Press:
        // The other buttons are checked first, so a hold whose buttons the platform dropped is
        // lost before this press is taken.
        m_expected.buttonsDown(down & ~event.button);
        m_expected.press(event.button, p.halfX, p.halfY);
        break;
    case Act::Move:
        m_expected.buttonsDown(down);
        m_expected.move(p.halfX, p.halfY);
        break;
    case Act::Release:
        // The released button counts as down, so releasing it does not by itself end the hold as
        // lost.
        m_expected.buttonsDown(down | event.button);
        m_expected.release(event.button, p.halfX, p.halfY);
        break;
    case Act::ButtonsDown:
        m_expected.buttonsDown(event.down);
        break;
    case Act::CancelHold:
        m_expected.loseHold();
        break;
    case Act::ClickLaden:
        m_expected.clickLaden();
        break;
    case Act::ClickNeu:
        m_expected.clickNeu();
        break;
    case Act::Space:
    case Act::Enter:
        m_expected.pressFocused();
        break;
    case Act::Tab:
        m_expected.tab(true);
        break;
    case Act::BackTab:
        m_expected.tab(false);
        break;
    case Act::FocusWindow:
        m_expected.focusWindow();
        break;
    }
}

ModelRig::Scene ModelRig::scene()
{
    Scene s;
    for (int i = 0; i < E::ElementCount; ++i) {
        const toolkit::PictureElement &el = elementOf(m_window, i);
        // The corner in float twips exactly as the element reports it, so two scenes compare bit
        // for bit.
        s.elements.emplace_back(el.Visible(), el.Left(), el.Top());
    }
    s.shots = shotsHeard();
    return s;
}

void ModelRig::count(const WindowEvent &event, const ExpectedRange &before, const Pointer &p,
                     bool lostHold)
{
    const E &now = m_expected;
    ++m_reached.events;
    m_reached.shots += now.shots - before.shots;
    if (lostHold && (before.holder == E::FrontSight || before.holder == E::RearSight)) {
        ++m_reached.sightHoldsLost;
    }
    // Counted only while quiet after a sight lost its hold, with nothing held, where the pre-event
    // expectation puts that sight under the pointer.
    if (m_quiet && m_lostSight >= 0 && event.act == Act::Move && now.held == 0 &&
        before.elementAt(p.halfX, p.halfY) == m_lostSight) {
        ++m_reached.bareMovesOverLostSight;
    }
    if (before.shotCount == 4 && now.shotCount == 5) {
        ++m_reached.fifthLoads;
    }
    // Clicks on Laden while it was greyed.
    if (!before.ladenEnabled && (event.act == Act::ClickLaden)) {
        ++m_reached.greyedClicks;
    }
    // Counts only a flag going from clear to set, not one staying set.
    if ((now.leftoverRing && !before.leftoverRing) ||
        (now.leftoverDiopter && !before.leftoverDiopter)) {
        ++m_reached.flagsLeftSet;
    }
}

std::string ModelRig::apply(const WindowEvent &event)
{
    // Copies, so count and invariants can compare before and after.
    const E before = m_expected;
    const Scene seen = scene();
    // Where the user sees the element now, before either side moves it.
    const Pointer p = pointerFor(event);
    expect(event, p);
    drive(event, p);
    // A hold that ends on anything but a release was lost, either through buttonsDown on a press
    // or move, or through a cancel.
    const bool lostHold = before.held != 0 && m_expected.held == 0 && event.act != Act::Release;
    std::string broken = differences();
    broken += invariants(event, p, before, seen, lostHold);
    count(event, before, p, lostHold);
    // Quiet starts when a hold is lost and ends only at a press of a form button; m_lostSight is
    // kept only when the holder was a sight.
    if (lostHold) {
        m_quiet = true;
        m_lostSight =
            before.holder == E::FrontSight || before.holder == E::RearSight ? before.holder : -1;
    } else if (event.act == Act::Press && E::isFormButton(event.button)) {
        m_quiet = false;
        m_lostSight = -1;
    }
    return broken;
}

// The window against what the user should see, to the last bit.
std::string ModelRig::differences() const
{
    std::ostringstream out;
    // state() and form() are called through a non-const reference.
    auto &window = const_cast<range::RangeWindow &>(m_window);
    const range::RangeState &s = window.state();
    const E &e = m_expected;
    if (s.shotCount != e.shotCount || s.ringDrag != e.ringDrag || s.diopterDrag != e.diopterDrag ||
        s.grabX != e.grabX || s.grabY != e.grabY) {
        out << "state: count " << s.shotCount << " drags " << s.ringDrag << s.diopterDrag
            << " grab " << s.grabX << "," << s.grabY << "; expected count " << e.shotCount
            << " drags " << e.ringDrag << e.diopterDrag << " grab " << e.grabX << "," << e.grabY
            << "\n";
    }
    if (static_cast<int>(m_sound.played.size()) != e.shots) {
        out << m_sound.played.size() << " shots heard, expected " << e.shots << "\n";
    }
    for (int i = 0; i < E::ElementCount; ++i) {
        const toolkit::PictureElement &el = elementOf(window, i);
        const E::Box &b = e.boxes[i];
        // Doubling a float twip value in double is exact, so this compares to the last bit.
        if (el.Visible() != b.visible || 2.0 * el.Left() != static_cast<double>(b.left) ||
            2.0 * el.Top() != static_cast<double>(b.top)) {
            // Holes and pellets share names, so each gets its index within its group.
            out << el.name()
                << (i >= E::FirstHole ? "(" + std::to_string((i - E::FirstHole) % 5) + ")" : "")
                << (el.Visible() ? " shown" : " hidden") << " at " << el.Left() << "," << el.Top()
                << "; expected " << (b.visible ? "shown" : "hidden") << " at " << b.left / 2.0
                << "," << b.top / 2.0 << "\n";
        }
    }
    const toolkit::Form &form = window.form();
    if (form.focus() != buttonFor(window, e.focus)) {
        out << "focus on " << (form.focus() ? form.focus()->name() : "the window") << ", expected "
            << focusName(e.focus) << "\n";
    }
    const bool holds = form.holdsMouse();
    const toolkit::PictureElement *holder = form.mouseHolder();
    // The holder is compared only while holding; an expected -1 (bare ground or a button) must
    // match a null holder.
    if (holds != (e.held != 0) ||
        (holds && holder != (e.holder >= 0 ? &elementOf(window, e.holder) : nullptr))) {
        out << "hold " << holds << " by " << (holder ? holder->name() : "nobody") << "; expected "
            << (e.held != 0) << " by " << e.holder << "\n";
    }
    return out.str();
}

// What must always hold, said as the user would say it.
std::string ModelRig::invariants(const WindowEvent &event, const Pointer &p,
                                 const ExpectedRange &before, const Scene &seen, bool lostHold)
{
    std::ostringstream out;
    range::RangeWindow &window = m_window;
    const E &now = m_expected;
    const Scene shown = scene();
    const int shotsBefore = seen.shots;

    // A sight moves only on a move, held by a press that began on it (or by a flag that a
    // release which reached nobody left set), and puts its grab point under the pointer.
    for (int sight : {E::RearSight, E::FrontSight}) {
        const toolkit::PictureElement &el = elementOf(window, sight);
        const auto &was = seen.elements[static_cast<std::size_t>(sight)];
        // Exact float comparison against the corners before the event.
        const bool moved = el.Left() != std::get<1>(was) || el.Top() != std::get<2>(was);
        // Sight moves from keys or clicks, such as a load resetting them, are not judged here.
        if (!moved || !isMouseAct(event.act)) {
            continue;
        }
        const bool heldOnIt = now.held != 0 && now.holder == sight;
        const bool leftover = sight == E::FrontSight ? before.leftoverRing : before.leftoverDiopter;
        // Any mouse act but a move that shifts a sight is a fault. A move needs either the hold
        // now or a leftover flag from before the event.
        if (event.act != Act::Move || !(heldOnIt || leftover)) {
            out << el.name() << " moved without a press held on it\n";
        } else if (2.0 * el.Left() != static_cast<double>(p.halfX - 2 * now.grabX) ||
                   2.0 * el.Top() != static_cast<double>(p.halfY - 2 * now.grabY)) {
            out << el.name() << " moved, but not by the pointer's way\n";
        }
    }

    // A shot only at the release of a press that took the rear sight.
    if (shotsHeard() != shotsBefore) {
        // Exactly one shot, from releasing a button that was held, with the rear sight as the
        // visible holder before the event.
        const bool releaseOfRearSight =
            event.act == Act::Release && (before.held & event.button) != 0 &&
            before.holder == E::RearSight && before.boxes[E::RearSight].visible;
        if (!releaseOfRearSight || shotsHeard() != shotsBefore + 1) {
            out << "a shot fired without the release of the rear sight\n";
        }
    }
    if (now.impossibleShot) {
        out << "a shot with no pellet loaded\n";
    }

    // After a hold ends without a release, nothing on the range changes until a new press.
    if ((m_quiet || lostHold) && isMouseAct(event.act) && event.act != Act::Press &&
        !(shown == seen) && !(before.leftoverRing || before.leftoverDiopter)) {
        out << "the range changed after a hold was lost, before a new press\n";
    }

    // The series: pellets shown for what is left, Laden while fewer than five are loaded.
    int pelletsShown = 0;
    for (int i = 0; i < 5; ++i) {
        const bool shown = window.diabolo(static_cast<std::int16_t>(i)).Visible();
        pelletsShown += shown ? 1 : 0;
        // Pellet i shows only while i < 5 − shotCount: after two loads pellets 0 to 2 show and 3
        // and 4 are hidden.
        if (shown != (i < 5 - window.state().shotCount)) {
            out << "diabolo(" << i << ") " << (shown ? "shown" : "hidden") << " with "
                << window.state().shotCount << " loaded\n";
        }
    }
    if (pelletsShown != 5 - window.state().shotCount ||
        window.cmdLaden.Enabled() != (window.state().shotCount < 5)) {
        out << pelletsShown << " pellets shown, Laden " << window.cmdLaden.Enabled() << " with "
            << window.state().shotCount << " loaded\n";
    }
    // A new series brings back what the window showed when it opened.
    const bool newSeries =
        event.act == Act::ClickNeu ||
        ((event.act == Act::Space || event.act == Act::Enter) && before.focus == E::Focus::Neu);
    if (newSeries) {
        const E start = E::atStart();
        for (int i = 0; i < E::ElementCount; ++i) {
            const toolkit::PictureElement &el = elementOf(window, i);
            const E::Box &b = start.boxes[i];
            if (el.Visible() != b.visible ||
                (b.visible && (2.0 * el.Left() != static_cast<double>(b.left) ||
                               2.0 * el.Top() != static_cast<double>(b.top)))) {
                out << el.name() << " not as at the start after Neu\n";
            }
        }
        if (!window.cmdLaden.Enabled() || window.state().shotCount != 0) {
            out << "Neu left the series unfinished\n";
        }
    }

    // The focus is on a button that can take it, or on the window.
    const toolkit::PushButton *focus = window.form().focus();
    if (focus != nullptr && !(focus->Visible() && focus->Enabled())) {
        out << "the focus is on " << focus->name() << ", which cannot take it\n";
    }

    if (!m_errors.empty()) {
        // Only the first run-time error is shown.
        out << "run-time error: " << m_errors.front() << "\n";
    }
    return out.str();
}

std::string runSequence(const EventSequence &sequence, Reached *reached)
{
    ModelRig rig(sequence.scale);
    std::string broken;
    std::size_t i = 0;
    // i moves past the event that broke, so i − 1 below is that event's index.
    for (; i < sequence.events.size() && broken.empty(); ++i) {
        broken = rig.apply(sequence.events[i]);
    }
    if (reached != nullptr) {
        const Reached &r = rig.reached();
        // Counts are added even for a failing run.
        reached->events += r.events;
        reached->shots += r.shots;
        reached->sightHoldsLost += r.sightHoldsLost;
        reached->bareMovesOverLostSight += r.bareMovesOverLostSight;
        reached->fifthLoads += r.fifthLoads;
        reached->greyedClicks += r.greyedClicks;
        reached->flagsLeftSet += r.flagsLeftSet;
    }
    if (broken.empty()) {
        return {};
    }
    std::ostringstream out;
    out << "event " << i - 1 << " " << sequence.events[i - 1] << ":\n" << broken;
    return out.str();
}

} // namespace modeltest
