/*
 * Checks the range window against a reference model over long random sessions of mouse events and
 * button clicks. ReferenceRange models the window's rules in integer half twips. Session draws
 * each random step, applies it to both the window and the reference, and then calls differences.
 * differences compares state, shots heard and every element's visibility and corner, and checks
 * the series' invariants. The test runs fifty seeds of 2000 steps. It also requires that the
 * sessions fired at least one shot and left at least one drag flag set on a hidden sight.
 */
#include "RangeWindowFixture.h"

#include "toolkit/RuntimeError.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace {

// A reference of the range window written from its rules alone. Positions are kept in half
// twips as 64-bit integers: with pointer positions on half twips every step is exact, so the
// window's float and double arithmetic must agree with it to the last bit.
class ReferenceRange
{
public:
    // The order is the z-order that elementAt searches from the highest value down: pellets lie
    // over holes, holes over the large target, and the front sight over the rear sight. FirstHole
    // to FirstPellet - 1 are the five holes and FirstPellet to ElementCount - 1 the five pellets.
    enum Element {
        SmallTarget,
        RearSight,
        FrontSight,
        LargeTarget,
        FirstHole,
        FirstPellet = FirstHole + 5,
        ElementCount = FirstPellet + 5,
    };

    struct Box
    {
        std::int64_t left, top, width, height; // half twips
        bool visible;
    };

    // The arguments are laid-out corners and sizes in twips, which place doubles into half twips;
    // the large target is not square, so it is set directly.
    ReferenceRange()
    {
        place(SmallTarget, 4200, 2400, 720, true);
        place(RearSight, 2040, 2880, 2250, false);
        place(FrontSight, 6120, 4680, 2250, false);
        boxes[LargeTarget] = {2 * 9840, 0, 2 * 8370, 2 * 8430, true};
        for (int i = 0; i < 5; ++i) {
            place(FirstHole + i, 9480, 6600 + 360 * i, 315, false);
            place(FirstPellet + i, 2880 + 960 * i, 7680, 750, true);
        }
    }

    // Mirrors a Laden click; it leaves the drag flags, the grab point and the held buttons as they
    // are.
    void load()
    {
        if (shotCount == 5) {
            return; // the button is disabled
        }
        boxes[FrontSight].visible = true;
        boxes[RearSight].visible = false;
        moveTo(FrontSight, 2 * 6240, 2 * 4680);
        moveTo(RearSight, 2 * 2880, 2 * 2400);
        ++shotCount;
        // The first load hides pellet 4 (FirstPellet + 5 - 1) and the fifth hides pellet 0, so
        // pellets go from the right.
        boxes[FirstPellet + 5 - shotCount].visible = false;
    }

    // Mirrors a Neu click: nothing moves and the drag flags stay set, so a drag can outlive the
    // sight it holds.
    void newSeries()
    {
        shotCount = 0;
        for (int i = 0; i < 5; ++i) {
            boxes[FirstPellet + i].visible = true;
            boxes[FirstHole + i].visible = false;
        }
        boxes[FrontSight].visible = false;
        boxes[RearSight].visible = false;
    }

    // The mouse, with the pointer in half twips of the window.
    void down(int button, std::int64_t x, std::int64_t y)
    {
        // Only the first button of a press chooses the holder; a further button pressed meanwhile
        // goes to the same holder.
        if (held == 0) {
            holder = elementAt(x, y);
        }
        held |= button;
        // held is already set here, so target answers with the holder rather than with what lies
        // under the pointer.
        const int element = target(x, y);
        // The front sight is taken up only while the rear sight is hidden; the rear sight can be
        // taken whenever the press reaches it.
        if (element == FrontSight && !boxes[RearSight].visible) {
            ringDrag = true;
            grab(element, x, y);
        } else if (element == RearSight) {
            diopterDrag = true;
            grab(element, x, y);
        }
    }

    void move(std::int64_t x, std::int64_t y)
    {
        const int element = target(x, y);
        // The grab is in whole twips; e.g. a press 7 half twips right of the corner gives grabX 4
        // (3.5 rounds to even), so the corner ends 8 half twips left of the pointer.
        if ((element == FrontSight && ringDrag) || (element == RearSight && diopterDrag)) {
            // The grab point goes under the pointer.
            moveTo(element, x - 2 * grabX, y - 2 * grabY);
        }
    }

    void up(int button, std::int64_t x, std::int64_t y)
    {
        // The target is found before the button is cleared, so a release still reaches the holder
        // that took the press.
        const int element = target(x, y);
        held &= ~button;
        if (held == 0) {
            holder = -1;
        }
        if (element == FrontSight && ringDrag) {
            boxes[RearSight].visible = true;
            ringDrag = false;
        } else if (element == RearSight) {
            ringDrag = false;
            diopterDrag = false;
            fire();
        }
    }

    // These are public for differences and Session. shotCount counts loads in the series, shots
    // counts fires over the whole session, and held is the mask of buttons down.
    std::array<Box, ElementCount> boxes{};
    int shotCount = 0;
    bool ringDrag = false;
    bool diopterDrag = false;
    std::int64_t grabX = 0;
    std::int64_t grabY = 0;
    int shots = 0;
    int held = 0;

private:
    void place(int element, std::int64_t left, std::int64_t top, std::int64_t size, bool visible)
    {
        boxes[element] = {2 * left, 2 * top, 2 * size, 2 * size, visible};
    }

    void moveTo(int element, std::int64_t left, std::int64_t top)
    {
        boxes[element].left = left;
        boxes[element].top = top;
    }

    // Nearest integer to num / den (den > 0), ties to the even one.
    static std::int64_t roundHalfEven(std::int64_t num, std::int64_t den)
    {
        // Division truncates toward zero, so a negative num leaves a negative remainder, which the
        // next step moves into 0 .. den - 1. For -3 / 2, q = -1 and r = -1 become q = -2 and r =
        // 1, and the tie stays at the even -2.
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

    void grab(int element, std::int64_t x, std::int64_t y)
    {
        // The offset of the pointer from the corner is halved to whole twips, with ties going to
        // the even value.
        grabX = roundHalfEven(x - boxes[element].left, 2);
        grabY = roundHalfEven(y - boxes[element].top, 2);
    }

    // Whole-twip centre of a sight, from its corner in half twips.
    std::int64_t centreX(int element) const
    {
        // The sight's half width is 2250 half twips; e.g. a left of 6871 half twips gives 9121,
        // and 4560.5 rounds to the even 4560.
        return roundHalfEven(boxes[element].left + boxes[element].width / 2, 2);
    }
    std::int64_t centreY(int element) const
    {
        return roundHalfEven(boxes[element].top + boxes[element].height / 2, 2);
    }

    void fire()
    {
        ++shots;
        // The first term is the front sight's offset from the small target's centre and the second
        // its offset from the rear sight's centre; their sum is scaled by 15.05. E.g. a front
        // sight 10 twips right with the rear sight on the target gives (10 + 10) * 301 / 20 = 301
        // twips right.
        const std::int64_t rx = centreX(FrontSight);
        const std::int64_t ry = centreY(FrontSight);
        // Small target centre 4560, 2760; 15.05 = 301 / 20.
        const std::int64_t hx = roundHalfEven(((rx - 4560) + (rx - centreX(RearSight))) * 301, 20);
        const std::int64_t hy = roundHalfEven(((ry - 2760) + (ry - centreY(RearSight))) * 301, 20);
        // The hole belongs to the pellet loaded last, so a pellet skipped by a second load never
        // gets its hole.
        const int hole = FirstHole + shotCount - 1;
        boxes[hole].visible = true;
        // The hole's centre is the large target's centre plus the offset; a corner 315 half twips
        // before the centre puts the 315-twip hole on it.
        moveTo(hole, 2 * (14025 + hx) - 315, 2 * (4215 + hy) - 315);
    }

    int elementAt(std::int64_t x, std::int64_t y) const
    {
        // The search goes from the top of the z-order down; the boxes are half open, so a point on
        // the right or bottom edge lies outside.
        for (int element = ElementCount - 1; element >= 0; --element) {
            const Box &b = boxes[element];
            if (b.visible && x >= b.left && x < b.left + b.width && y >= b.top &&
                y < b.top + b.height) {
                return element;
            }
        }
        return -1;
    }

    // While a button is down the element that took the press holds the mouse, hidden or not,
    // and receives the events only while it shows; a press on bare ground holds it for no
    // element.
    int target(std::int64_t x, std::int64_t y) const
    {
        if (held == 0) {
            return elementAt(x, y);
        }
        // holder is -1 after a press on bare ground, so no element gets any event until every
        // button is up.
        return holder >= 0 && boxes[holder].visible ? holder : -1;
    }

    int holder = -1;
};

// Maps each reference element to the window picture it models, with holes and pellets taken by
// their index within their group.
const toolkit::PictureElement &windowElement(const range::RangeWindow &window, int element)
{
    using R = ReferenceRange;
    switch (element) {
    case R::SmallTarget:
        return window.scheibe_klein;
    case R::RearSight:
        return window.diopter;
    case R::FrontSight:
        return window.ringkorn;
    case R::LargeTarget:
        return window.Scheibegross;
    default:
        if (element < R::FirstPellet) {
            return window.schussloch(static_cast<std::int16_t>(element - R::FirstHole));
        }
        return window.diabolo(static_cast<std::int16_t>(element - R::FirstPellet));
    }
}

// Empty when the window matches the reference and keeps the series' invariants.
std::string differences(const range::RangeWindow &window, const ReferenceRange &reference,
                        int shotsHeard)
{
    std::ostringstream out;
    const range::RangeState &s = window.state();
    if (s.shotCount != reference.shotCount || s.ringDrag != reference.ringDrag ||
        s.diopterDrag != reference.diopterDrag || s.grabX != reference.grabX ||
        s.grabY != reference.grabY) {
        out << "state " << s.shotCount << " " << s.ringDrag << s.diopterDrag << " grab " << s.grabX
            << "," << s.grabY << "; expected " << reference.shotCount << " " << reference.ringDrag
            << reference.diopterDrag << " grab " << reference.grabX << "," << reference.grabY
            << "\n";
    }
    if (shotsHeard != reference.shots) {
        out << shotsHeard << " shots heard, expected " << reference.shots << "\n";
    }
    int hiddenPellets = 0;
    int visibleHoles = 0;
    for (int element = 0; element < ReferenceRange::ElementCount; ++element) {
        const toolkit::PictureElement &e = windowElement(window, element);
        const ReferenceRange::Box &b = reference.boxes[element];
        // The comparison is exact: doubling a float corner is exact, and half twips this small are
        // exact in a double.
        if (e.Visible() != b.visible || 2.0 * e.Left() != static_cast<double>(b.left) ||
            2.0 * e.Top() != static_cast<double>(b.top)) {
            out << e.name() << " " << e.Visible() << " at " << e.Left() << "," << e.Top()
                << "; expected " << b.visible << " at " << b.left / 2.0 << "," << b.top / 2.0
                << "\n";
        }
        if (element >= ReferenceRange::FirstPellet) {
            hiddenPellets += e.Visible() ? 0 : 1;
        } else if (element >= ReferenceRange::FirstHole) {
            visibleHoles += e.Visible() ? 1 : 0;
        }
    }
    const int count = s.shotCount;
    // The checks from here on test invariants of the series on the window alone, apart from the
    // reference.
    if (count < 0 || count > 5) {
        out << "shotCount " << count << " outside 0..5\n";
    }
    if (window.diopter.Visible() && count < 1) {
        out << "rear sight visible with no pellet loaded\n";
    }
    if (s.ringDrag && window.diopter.Visible()) {
        out << "front sight held while the rear sight shows\n";
    }
    if (window.cmdLaden.Enabled() != (count != 5)) {
        out << "Laden enabled " << window.cmdLaden.Enabled() << " with " << count << " loaded\n";
    }
    // There can be fewer holes than loads, because a second load before a shot skips a pellet, but
    // never more.
    if (visibleHoles > count) {
        out << visibleHoles << " holes with " << count << " loaded\n";
    }
    // Each load hides one pellet and Neu shows them all, so the hidden pellets must equal the
    // count.
    if (hiddenPellets != count) {
        out << hiddenPellets << " pellets hidden with " << count << " loaded\n";
    }
    return out.str();
}

// Drives the window and the reference with the same random session.
class Session
{
public:
    explicit Session(unsigned seed) : m_random(seed) {}

    // Returns a description of the first difference, or an empty string.
    std::string run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            std::string event;
            try {
                // A RuntimeError from the window ends the session and reports the step that raised
                // it.
                event = takeStep();
            } catch (const toolkit::RuntimeError &error) {
                return "step " + std::to_string(step) + ": " + error.what();
            }
            const std::string diff = differences(m_window, m_reference, soundCount());
            if (!diff.empty()) {
                return "step " + std::to_string(step) + " (" + event + "):\n" + diff;
            }
            // Counts steps in which a drag flag outlives its hidden sight, as a Neu or Laden click
            // during a drag leaves it.
            if (m_window.state().ringDrag && !m_window.ringkorn.Visible()) {
                ++hiddenWhileHeld;
            }
            if (m_window.state().diopterDrag && !m_window.diopter.Visible()) {
                ++hiddenWhileHeld;
            }
        }
        return {};
    }

    int soundCount() const { return static_cast<int>(m_sound.played.size()); }
    int hiddenWhileHeld = 0;

private:
    static constexpr std::int16_t kButtons[] = {toolkit::LeftButton, toolkit::RightButton,
                                                toolkit::MiddleButton};

    std::int64_t uniform(std::int64_t low, std::int64_t high)
    {
        return std::uniform_int_distribution<std::int64_t>(low, high)(m_random);
    }

    // A pointer position in half twips: often over or near a sight, otherwise anywhere. Without
    // a button held it lies in the client area and off the buttons, which take such a press
    // themselves.
    std::pair<std::int64_t, std::int64_t> pointer(bool anywhere)
    {
        for (;;) {
            std::int64_t x = 0;
            std::int64_t y = 0;
            // Half of the positions fall within 300 twips of a random sight. The rest fall
            // anywhere within 3000 twips around the 18225 x 8430 twip client area.
            const auto &sight = m_reference.boxes[uniform(0, 1) == 0 ? ReferenceRange::FrontSight
                                                                     : ReferenceRange::RearSight];
            if (uniform(0, 1) == 0) {
                x = sight.left + uniform(-600, sight.width + 600);
                y = sight.top + uniform(-600, sight.height + 600);
            } else {
                x = uniform(-6000, 2 * 18225 + 6000);
                y = uniform(-6000, 2 * 8430 + 6000);
            }
            if (anywhere) {
                return {x, y};
            }
            // With no button held, the loop retries until the point lies inside the client area
            // and off both buttons; with a button held, any point is taken.
            const bool inClient = x >= 0 && x < 2 * 18225 && y >= 0 && y < 2 * 8430;
            const bool onButton =
                y >= 2 * 7800 && y < 2 * 8295 &&
                ((x >= 2 * 120 && x < 2 * 1335) || (x >= 2 * 1440 && x < 2 * 2655));
            if (inClient && !onButton) {
                return {x, y};
            }
        }
    }

    std::string takeStep()
    {
        const auto shift = static_cast<std::int16_t>(uniform(0, 7));
        const std::int64_t choice = uniform(0, 99);
        const bool someHeld = m_reference.held != 0;
        // Out of 100 draws, 4 are Laden clicks, 2 Neu clicks, 20 presses and 20 releases, and the
        // rest are moves. A press of a button already down falls through to the release branch,
        // and a release with nothing held falls through to a move.
        if (choice < 4) {
            m_window.cmdLaden.click();
            m_reference.load();
            return "Laden";
        }
        if (choice < 6) {
            m_window.cmdNeu.click();
            m_reference.newSeries();
            return "Neu";
        }
        if (choice < 26) {
            const std::int16_t button = kButtons[uniform(0, 2)];
            if ((m_reference.held & button) == 0) {
                // With another button already down the press goes to the holder, so the point may
                // lie anywhere.
                const auto [x, y] = pointer(someHeld);
                m_window.form().mouseDown(button, shift, x / 2.0f, y / 2.0f);
                m_reference.down(button, x, y);
                return "press " + std::to_string(button) + " at " + half(x, y);
            }
        }
        if (choice < 46 && someHeld) {
            std::int16_t button = 0;
            // The loop ends because someHeld means at least one of the three buttons is held.
            do {
                button = kButtons[uniform(0, 2)];
            } while ((m_reference.held & button) == 0);
            const auto [x, y] = pointer(true);
            m_window.form().mouseUp(button, shift, x / 2.0f, y / 2.0f);
            m_reference.up(button, x, y);
            return "release " + std::to_string(button) + " at " + half(x, y);
        }
        const auto [x, y] = pointer(someHeld);
        // A move passes the mask of held buttons as its button argument.
        m_window.form().mouseMove(static_cast<std::int16_t>(m_reference.held), shift, x / 2.0f,
                                  y / 2.0f);
        m_reference.move(x, y);
        return "move " + std::to_string(m_reference.held) + " to " + half(x, y);
    }

    static std::string half(std::int64_t x, std::int64_t y)
    {
        std::ostringstream out;
        out << x / 2.0 << "," << y / 2.0;
        return out.str();
    }

    std::mt19937 m_random;
    rangetest::RecordingSoundPlayer m_sound;
    // m_sound is declared before m_window, so it is constructed before the window that is given
    // it.
    range::RangeWindow m_window{m_sound, "/opt/mirator"};
    ReferenceRange m_reference;
};

TEST(RandomSession, longRandomSessionsMatchTheReferenceAndNeverFail)
{
    int shots = 0;
    int hiddenWhileHeld = 0;
    // ASSERT stops at the first failing seed, whose message names the step, the event and the
    // differences.
    for (unsigned seed = 1; seed <= 50; ++seed) {
        Session session(seed);
        const std::string failure = session.run(2000);
        ASSERT_EQ(failure, "") << "seed " << seed;
        shots += session.soundCount();
        hiddenWhileHeld += session.hiddenWhileHeld;
    }
    // The sessions must have reached the shot and the flags left set by a button click.
    EXPECT_GT(shots, 0);
    EXPECT_GT(hiddenWhileHeld, 0);
}

} // namespace
