/*
 * Turns a Chooser's numbers into random platform events, and prints events and sequences back as
 * C++ initialisers. eventFrom first draws an act by weight, then fills only the fields that act
 * uses: presses and releases take a button, these and moves also take a held-button mask, a shift
 * value, an anchor and two per-cent offsets, and ButtonsDown takes only a mask. Every draw goes
 * through Chooser::between, so the same answers from any chooser give the same event. The printers
 * write fields in WindowEvent's declaration order, so their output is a valid aggregate
 * initialiser.
 */
#include "WindowEvent.h"

#include <ostream>

namespace modeltest {

namespace {

// Picks an index by weight.
template <std::size_t N> std::size_t weighted(Chooser &choose, const int (&weights)[N])
{
    // Subtracts each weight from a pick drawn in [0, total): with weights {20, 4, 3} and a pick of
    // 22, 22 is not below 20 and leaves 2, then 2 is below 4, so the index is 1.
    int total = 0;
    for (int w : weights) {
        total += w;
    }
    int pick = choose.between(0, total - 1);
    for (std::size_t i = 0; i < N; ++i) {
        if (pick < weights[i]) {
            return i;
        }
        pick -= weights[i];
    }
    // Reached only when the pick is not below total, which a chooser that keeps to its range never
    // gives.
    return N - 1;
}

std::int16_t oneButton(Chooser &choose)
{
    static constexpr std::int16_t kButtons[] = {1, 2, 4, 8, 16};
    // The weights sum to 29, so the left button comes about 20 times in 29.
    static constexpr int kWeights[] = {20, 4, 3, 1, 1};
    return kButtons[weighted(choose, kWeights)];
}

std::int16_t downMask(Chooser &choose)
{
    // Mostly what the platform really holds; now and then whatever it says.
    return choose.between(0, 19) == 0 ? static_cast<std::int16_t>(choose.between(0, 31)) : kAsHeld;
}

// Per cent across an element: mostly well on it, now and then on its edge or just beside it.
std::int16_t offset(Chooser &choose)
{
    // One draw in five spans -25 to 124, up to a quarter of the element outside either edge;
    // otherwise 5 to 94 keeps the pointer inside.
    return static_cast<std::int16_t>(choose.between(0, 4) == 0 ? choose.between(-25, 124)
                                                               : choose.between(5, 94));
}

const char *name(Act act)
{
    switch (act) {
    case Act::Press:
        return "Press";
    case Act::Move:
        return "Move";
    case Act::Release:
        return "Release";
    case Act::ButtonsDown:
        return "ButtonsDown";
    case Act::CancelHold:
        return "CancelHold";
    case Act::ClickLaden:
        return "ClickLaden";
    case Act::ClickNeu:
        return "ClickNeu";
    case Act::Space:
        return "Space";
    case Act::Enter:
        return "Enter";
    case Act::Tab:
        return "Tab";
    case Act::BackTab:
        return "BackTab";
    case Act::FocusWindow:
        return "FocusWindow";
    }
    return "?";
}

const char *name(Anchor anchor)
{
    switch (anchor) {
    case Anchor::Window:
        return "Window";
    case Anchor::Sight:
        return "Sight";
    case Anchor::Ringkorn:
        return "Ringkorn";
    case Anchor::Diopter:
        return "Diopter";
    case Anchor::SmallTarget:
        return "SmallTarget";
    case Anchor::LargeTarget:
        return "LargeTarget";
    case Anchor::Pellet:
        return "Pellet";
    case Anchor::Laden:
        return "Laden";
    case Anchor::Neu:
        return "Neu";
    }
    return "?";
}

} // namespace

WindowEvent eventFrom(Chooser &choose)
{
    static constexpr Act kActs[] = {
        Act::Press,      Act::Move,       Act::Release,  Act::ButtonsDown,
        Act::CancelHold, Act::ClickLaden, Act::ClickNeu, Act::Space,
        Act::Enter,      Act::Tab,        Act::BackTab,  Act::FocusWindow,
    };
    // Weights sum to 82, so Move comes 30 times in 82 and ButtonsDown once in 82.
    static constexpr int kActWeights[] = {18, 30, 22, 1, 1, 2, 1, 2, 1, 2, 1, 1};
    static constexpr Anchor kAnchors[] = {
        Anchor::Window,      Anchor::Sight,  Anchor::Ringkorn, Anchor::Diopter, Anchor::SmallTarget,
        Anchor::LargeTarget, Anchor::Pellet, Anchor::Laden,    Anchor::Neu,
    };
    // Weights sum to 100, so each is a per cent: the sight is the anchor 40 times in 100.
    static constexpr int kAnchorWeights[] = {10, 40, 12, 14, 6, 6, 4, 4, 4};

    WindowEvent event;
    // Draws happen in a fixed order (act, button, mask, shift, anchor, x, y); reordering them
    // changes the events every seed makes.
    event.act = kActs[weighted(choose, kActWeights)];
    switch (event.act) {
    case Act::Press:
    case Act::Release:
        event.button = oneButton(choose);
        // Press and Release draw their button first, then fall through and draw the same fields as
        // Move.
        [[fallthrough]];
    case Act::Move:
        event.down = downMask(choose);
        event.shift = static_cast<std::int16_t>(choose.between(0, 7));
        event.anchor = kAnchors[weighted(choose, kAnchorWeights)];
        event.x = offset(choose);
        event.y = offset(choose);
        break;
    case Act::ButtonsDown:
        event.down = static_cast<std::int16_t>(choose.between(0, 31));
        break;
    // Other acts keep the defaults, which print as {Act::..., 0, -1, 0, Anchor::Window, 0, 0}.
    default:
        break;
    }
    return event;
}

double scaleFrom(Chooser &choose)
{
    // Picks an index uniformly, so scale 0 (the half-twip pointer) comes once in six runs.
    return kScales[choose.between(0, static_cast<int>(std::size(kScales)) - 1)];
}

std::ostream &operator<<(std::ostream &out, const WindowEvent &event)
{
    // The anchor and offsets print for every act, unused or not, so each printed line has all
    // seven fields.
    out << "{Act::" << name(event.act) << ", " << event.button << ", " << event.down << ", "
        << event.shift << ", Anchor::" << name(event.anchor) << ", " << event.x << ", " << event.y
        << "}";
    return out;
}

std::ostream &operator<<(std::ostream &out, const EventSequence &sequence)
{
    // Writes {scale, {events}} with a trailing comma after each event, which aggregate
    // initialisation accepts.
    out << "{" << sequence.scale << ", {\n";
    for (const WindowEvent &event : sequence.events) {
        out << "    " << event << ",\n";
    }
    out << "}}";
    return out;
}

} // namespace modeltest
