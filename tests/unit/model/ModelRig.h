#pragma once

#include "ExpectedRange.h"
#include "WindowEvent.h"

#include "SoundPlayers.h"

#include "range/RangeWindow.h"
#include "toolkit/EventGate.h"
#include "toolkit/PixelScale.h"

#include <string>
#include <tuple>
#include <vector>

namespace modeltest {

// How far the runs got: the states a generator must reach for its checks to mean something.
struct Reached
{
    long events = 0;
    long shots = 0;
    long sightHoldsLost = 0;
    // Moves with no button held over a sight whose hold was lost, before any new press.
    long bareMovesOverLostSight = 0;
    long fifthLoads = 0;
    long greyedClicks = 0;
    // Drag flags left set by a release that reached nobody, the held sight hidden by a key.
    long flagsLeftSet = 0;
};

// The real range window, its form and buttons, the one event gate and the pixel grid, driven as a
// backend drives them, beside what the user should see. After every event it checks what must
// always hold.
class ModelRig
{
public:
    explicit ModelRig(double scale);

    // Empty while everything holds; otherwise what broke.
    std::string apply(const WindowEvent &event);
    const Reached &reached() const { return m_reached; }

    range::RangeWindow &window() { return m_window; }
    const std::vector<std::string> &errors() const { return m_errors; }
    int shotsHeard() const { return static_cast<int>(m_sound.played.size()); }
    bool gateFailed() const { return m_gate.failed(); }
    testsupport::RecordingSoundPlayer &sound() { return m_sound; }

private:
    // What the user sees of the range: each element's visibility and corner, and shots heard.
    struct Scene
    {
        std::vector<std::tuple<bool, float, float>> elements;
        int shots = 0;
        bool operator==(const Scene &) const = default;
    };
    Scene scene();

    struct Pointer
    {
        float x, y;                // twips, as the backend hands them on
        std::int64_t halfX, halfY; // the same in half twips, for the expectation
    };
    Pointer pointerFor(const WindowEvent &event) const;
    std::int16_t reportedDown(const WindowEvent &event) const;
    // The expectation first, then the window, with the pointer where the user saw the element.
    void expect(const WindowEvent &event, const Pointer &p);
    void drive(const WindowEvent &event, const Pointer &p);
    void count(const WindowEvent &event, const ExpectedRange &before, const Pointer &p,
               bool lostHold);
    std::string differences() const;
    std::string invariants(const WindowEvent &event, const Pointer &p, const ExpectedRange &before,
                           const Scene &seen, bool lostHold);

    bool m_halfTwips;
    toolkit::PixelScale m_scale;
    testsupport::RecordingSoundPlayer m_sound;
    range::RangeWindow m_window;
    std::vector<std::string> m_errors;
    toolkit::EventGate m_gate;
    ExpectedRange m_expected;
    // What the platform holds down, as a sound platform would report it.
    std::int16_t m_physical = 0;
    // Since a hold ended without a release, and until the next press.
    bool m_quiet = false;
    // The sight whose hold was lost last, while m_quiet.
    int m_lostSight = -1;
    Reached m_reached;
};

// Runs one sequence on a fresh rig: empty if it held throughout, else the first event that broke
// something and what broke.
std::string runSequence(const EventSequence &sequence, Reached *reached = nullptr);

} // namespace modeltest
