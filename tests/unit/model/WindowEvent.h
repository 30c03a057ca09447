#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace modeltest {

// What a platform may report to the range window, hostile input included: releases nobody
// pressed, buttons down that the form never saw pressed, holds taken away at any moment, clicks
// on greyed buttons, keys wherever the focus is.
enum class Act : std::uint8_t {
    Press,
    Move,
    Release,
    // The platform tells which buttons are down, with no event of its own.
    ButtonsDown,
    CancelHold,
    ClickLaden,
    ClickNeu,
    Space,
    Enter,
    Tab,
    BackTab,
    // The platform gives the focus to the window itself.
    FocusWindow,
};

// Where the pointer is: inside or around an element as the user sees it now, or anywhere.
enum class Anchor : std::uint8_t {
    Window,
    // The sight being aimed: the rear sight while it shows, else the front sight.
    Sight,
    Ringkorn,
    Diopter,
    SmallTarget,
    LargeTarget,
    Pellet,
    Laden,
    Neu,
};

// Buttons reported down with a press, move or release: those the platform holds (as a sound
// platform reports them), or the mask given in the event.
inline constexpr std::int16_t kAsHeld = -1;

struct WindowEvent
{
    Act act = Act::Move;
    // Press and Release: one button, the form's three or a thumb button (8, 16).
    std::int16_t button = 0;
    // Press, Move, Release, ButtonsDown: kAsHeld or an explicit mask of the five buttons.
    std::int16_t down = kAsHeld;
    std::int16_t shift = 0;
    Anchor anchor = Anchor::Window;
    // Per cent of the anchor's drawn extent from its top-left corner (may lie outside it); of the
    // window for Anchor::Window.
    std::int16_t x = 0;
    std::int16_t y = 0;

    bool operator==(const WindowEvent &) const = default;
};

// One run: the display scale and the events in order.
struct EventSequence
{
    double scale = 1.0;
    std::vector<WindowEvent> events;
};

// The display scales a run may take. Scale 0 puts the pointer on any half twip instead of on the
// pixel grid: no platform reports that, but it lets sights lie on fractions of a twip, where every
// rounding to whole twips meets its ties.
inline constexpr double kHalfTwipPointer = 0.0;
inline constexpr double kScales[] = {kHalfTwipPointer, 1.0, 1.25, 1.5, 1.75, 2.0};

// A source of choices: a seeded generator, a property-testing library's shrinkable draws, or a
// fuzzer's bytes. Gives a number from low to high, both included.
class Chooser
{
public:
    virtual ~Chooser() = default;
    virtual int between(int low, int high) = 0;
};

// The one generator of events, for every driver on every platform.
WindowEvent eventFrom(Chooser &choose);
double scaleFrom(Chooser &choose);

// As C++ that can be pasted into a table of fixed cases.
std::ostream &operator<<(std::ostream &out, const WindowEvent &event);
std::ostream &operator<<(std::ostream &out, const EventSequence &sequence);

} // namespace modeltest
