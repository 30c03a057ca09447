#include "ModelRig.h"
#include "SeededRun.h"
#include "WindowEvent.h"

#include "toolkit/RuntimeError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#ifdef MIRATOR_HAVE_RAPIDCHECK
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#endif

namespace modeltest {

#ifdef MIRATOR_HAVE_RAPIDCHECK
void showValue(const EventSequence &sequence, std::ostream &out)
{
    out << sequence;
}

namespace {

// The library's draws, which it can shrink: a failing sequence comes back short.
class DrawChooser : public Chooser
{
public:
    int between(int low, int high) override { return *rc::gen::inRange(low, high + 1); }
};

rc::Gen<EventSequence> sequences()
{
    const rc::Gen<WindowEvent> events = rc::gen::exec([] {
        DrawChooser choose;
        return eventFrom(choose);
    });
    return rc::gen::exec([events] {
        EventSequence sequence;
        DrawChooser choose;
        sequence.scale = scaleFrom(choose);
        sequence.events = *rc::gen::container<std::vector<WindowEvent>>(events);
        return sequence;
    });
}

} // namespace

// The seed and the budget come from RC_PARAMS (ctest sets a fixed seed; see the README for a
// long run).
RC_GTEST_PROP(WindowModel, everySequenceOfPlatformEventsKeepsWhatMustAlwaysHold, ())
{
    const EventSequence sequence = *sequences();
    const std::string broken = runSequence(sequence);
    RC_ASSERT(broken == std::string());
}
#endif

namespace {

long budgetFromEnvironment(long fallback)
{
    const char *text = std::getenv("MIRATOR_MODEL_EVENTS");
    return text != nullptr ? std::atol(text) : fallback;
}

} // namespace

// The same generator as a plain seeded loop, where the library does not build (Windows, the
// browser); its own shrinking keeps a failure short.
TEST(WindowModel, seededSequencesOfPlatformEventsKeepWhatMustAlwaysHold)
{
    Reached reached;
    EXPECT_EQ(seededRuns(1, 400, budgetFromEnvironment(100000), reached), "");
    std::cout << reached.events << " events: " << reached.shots << " shots, "
              << reached.sightHoldsLost << " holds on a sight lost, "
              << reached.bareMovesOverLostSight << " bare moves over such a sight, "
              << reached.fifthLoads << " fifth loads, " << reached.greyedClicks
              << " clicks on a greyed Laden, " << reached.flagsLeftSet
              << " drag flags left set by a key that hid the held sight\n";
    // The runs must reach what the checks are about.
    EXPECT_GT(reached.shots, 0);
    EXPECT_GT(reached.bareMovesOverLostSight, 0);
    EXPECT_GT(reached.fifthLoads, 0);
    EXPECT_GT(reached.greyedClicks, 0);
    EXPECT_GT(reached.flagsLeftSet, 0);
}

namespace {

struct Snapshot
{
    std::vector<std::string> elements;
    range::RangeState state;
    int shots;
    bool ladenEnabled;

    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(ModelRig &rig)
{
    range::RangeWindow &window = rig.window();
    Snapshot s{{}, window.state(), rig.shotsHeard(), window.cmdLaden.Enabled()};
    for (const auto &element : window.form().pictures()) {
        std::ostringstream out;
        out << element->name() << element->Visible() << element->Left() << "," << element->Top();
        s.elements.push_back(out.str());
    }
    return s;
}

} // namespace

// A handler that fails ends the program: its error is reported once, and no later event reaches
// the window, whatever the platform still sends. (Where the focus goes is the platform's.)
TEST(WindowModel, afterARunTimeErrorTheGateLetsNothingThrough)
{
    int failures = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const EventSequence sequence = seededSequence(seed, 400);
        ModelRig rig(sequence.scale);
        const int failingShot = 1 + static_cast<int>(seed % 3);
        rig.sound().onPlay = [&] {
            if (rig.shotsHeard() == failingShot) {
                throw toolkit::RuntimeError(toolkit::ErrorKind::Overflow, "injected");
            }
        };
        for (const WindowEvent &event : sequence.events) {
            if (!rig.gateFailed()) {
                rig.apply(event);
                continue;
            }
            const Snapshot before = snapshot(rig);
            rig.apply(event);
            ASSERT_TRUE(snapshot(rig) == before)
                << "seed " << seed << ", after the error: " << event;
        }
        if (rig.gateFailed()) {
            ++failures;
            EXPECT_EQ(rig.errors().size(), 1u) << "seed " << seed;
        }
    }
    EXPECT_GT(failures, 30) << "the sequences must reach the failing shot";
}

} // namespace modeltest
