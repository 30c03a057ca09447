#include "RangeWindowFixture.h"

#include "toolkit/RuntimeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using toolkit::ErrorKind;
using toolkit::RuntimeError;

namespace {

struct Phase
{
    bool ringkornVisible;
    bool diopterVisible;
    bool ringDrag;
    bool diopterDrag;

    bool operator==(const Phase &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Phase &phase)
{
    return out << "{ring " << phase.ringkornVisible << ", rear " << phase.diopterVisible
               << ", ringDrag " << phase.ringDrag << ", diopterDrag " << phase.diopterDrag << "}";
}

constexpr Phase kNoSight{false, false, false, false};
constexpr Phase kRingFree{true, false, false, false};
constexpr Phase kRingHeld{true, false, true, false};
constexpr Phase kRearFree{true, true, false, false};
constexpr Phase kRearHeld{true, true, false, true};

ErrorKind kindOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const RuntimeError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no error was raised";
    return ErrorKind::NoSuchElement;
}

class SightDrag : public rangetest::RangeWindowTest
{
protected:
    Phase phase() const
    {
        return {window.ringkorn.Visible(), window.diopter.Visible(), window.state().ringDrag,
                window.state().diopterDrag};
    }

    // Through the form, in window twips, as the backend delivers the mouse.
    void pressAt(float x, float y, std::int16_t button = toolkit::LeftButton,
                 std::int16_t shift = 0)
    {
        window.form().mouseDown(button, shift, x, y);
    }
    void moveTo(float x, float y, std::int16_t buttons = toolkit::LeftButton,
                std::int16_t shift = 0)
    {
        window.form().mouseMove(buttons, shift, x, y);
    }
    void releaseAt(float x, float y, std::int16_t button = toolkit::LeftButton,
                   std::int16_t shift = 0)
    {
        window.form().mouseUp(button, shift, x, y);
    }
    void dragFromTo(float fromX, float fromY, float toX, float toY)
    {
        pressAt(fromX, fromY);
        moveTo(toX, toY);
        releaseAt(toX, toY);
    }
};

TEST_F(SightDrag, oneAimPassesThroughEveryPhaseInTurn)
{
    struct Step
    {
        const char *event;
        std::function<void()> act;
        Phase after;
    };
    const std::vector<Step> steps = {
        {"load", [&] { load(); }, kRingFree},
        {"ring press", [&] { window.ringkorn_MouseDown(kLeft, 0, 1000, 1100); }, kRingHeld},
        {"ring move", [&] { window.ringkorn_MouseMove(kLeft, 0, 1300, 900); }, kRingHeld},
        {"ring release", [&] { window.ringkorn_MouseUp(kLeft, 0, 1000, 1100); }, kRearFree},
        {"rear press", [&] { window.diopter_MouseDown(kLeft, 0, 200, 300); }, kRearHeld},
        {"rear move", [&] { window.diopter_MouseMove(kLeft, 0, 150, 340); }, kRearHeld},
        {"rear release", [&] { release(); }, kRearFree},
        {"ring press, move, release while rear shown",
         [&] {
             window.ringkorn_MouseDown(kLeft, 0, 10, 10);
             window.ringkorn_MouseMove(kLeft, 0, 900, 900);
             window.ringkorn_MouseUp(kLeft, 0, 900, 900);
         },
         kRearFree},
        {"new", [&] { startNewSeries(); }, kNoSight},
    };

    EXPECT_EQ(phase(), kNoSight);
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(phase(), step.after) << "after " << step.event;
    }
    // The ring followed its one move by (300, -200); the rear sight by (-50, 40).
    EXPECT_EQ(window.ringkorn.Left(), 6540);
    EXPECT_EQ(window.ringkorn.Top(), 4480);
    EXPECT_EQ(window.diopter.Left(), 2830);
    EXPECT_EQ(window.diopter.Top(), 2440);
    EXPECT_EQ(sound.played.size(), 1u);
}

TEST_F(SightDrag, aReleaseOfTheRearSightEndsBothDragsBeforeTheShot)
{
    // Only a direct call can bring both flags up at once.
    load();
    window.ringkorn_MouseDown(kLeft, 0, 5, 5);
    window.diopter_MouseDown(kLeft, 0, 6, 6);
    range::RangeState atShot;
    sound.onPlay = [&] { atShot = window.state(); };
    release();

    EXPECT_FALSE(atShot.ringDrag);
    EXPECT_FALSE(atShot.diopterDrag);
    EXPECT_EQ(atShot.shotCount, 1);
    EXPECT_FALSE(window.state().ringDrag);
    EXPECT_FALSE(window.state().diopterDrag);
}

TEST_F(SightDrag, theGrabPointIsRoundedToEvenAndTheNextMovePutsItUnderThePointer)
{
    struct Grab
    {
        float x, y;
        int grabX, grabY;
    };
    const Grab grabs[] = {{10.5f, 11.5f, 10, 12}, {0.5f, 2249.5f, 0, 2250}, {7.25f, 7.75f, 7, 8}};
    for (const Grab &g : grabs) {
        SCOPED_TRACE(testing::Message() << "press at " << g.x << ", " << g.y);
        startNewSeries();
        load();
        const float pointerX = 6240 + g.x;
        const float pointerY = 4680 + g.y;
        pressAt(pointerX, pointerY);
        EXPECT_EQ(window.state().grabX, g.grabX);
        EXPECT_EQ(window.state().grabY, g.grabY);

        // Without any motion the sight shifts so that the rounded point meets the pointer.
        moveTo(pointerX, pointerY);
        EXPECT_EQ(window.ringkorn.Left(), pointerX - static_cast<float>(g.grabX));
        EXPECT_EQ(window.ringkorn.Top(), pointerY - static_cast<float>(g.grabY));

        moveTo(pointerX - 1000, pointerY + 500);
        EXPECT_EQ(window.ringkorn.Left(), pointerX - 1000 - static_cast<float>(g.grabX));
        EXPECT_EQ(window.ringkorn.Top(), pointerY + 500 - static_cast<float>(g.grabY));
        releaseAt(pointerX - 1000, pointerY + 500);
    }
}

TEST_F(SightDrag, everyMouseButtonAndShiftStateAimsAndFiresAlike)
{
    const std::int16_t buttons[] = {toolkit::LeftButton, toolkit::RightButton,
                                    toolkit::MiddleButton};
    const std::int16_t shifts[] = {0, 1, 2, 4, 7};
    for (const std::int16_t button : buttons) {
        for (const std::int16_t shift : shifts) {
            SCOPED_TRACE(testing::Message() << "button " << button << ", shift " << shift);
            rangetest::RecordingSoundPlayer ownSound;
            range::RangeWindow w(ownSound, "/opt/mirator");
            w.cmdLaden.click();
            auto &form = w.form();
            // Front sight grabbed 760, 320 inside and centred on the small target.
            form.mouseDown(button, shift, 7000, 5000);
            form.mouseMove(button, shift, 3435 + 760, 1635 + 320);
            form.mouseUp(button, shift, 3435 + 760, 1635 + 320);
            // Rear sight grabbed outside the front sight's rectangle, left 5 twips right.
            form.mouseDown(button, shift, 3000, 4500);
            form.mouseMove(button, shift, 3440 + 120, 1635 + 2100);
            form.mouseUp(button, shift, 3440 + 120, 1635 + 2100);

            EXPECT_EQ(w.ringkorn.Left(), 3435);
            EXPECT_EQ(w.diopter.Left(), 3440);
            EXPECT_EQ(w.diopter.Top(), 1635);
            // Total misalignment -5 twips, -75.25 after magnification.
            EXPECT_TRUE(w.schussloch(0).Visible());
            EXPECT_EQ(w.schussloch(0).Left(), 13867.5f - 75);
            EXPECT_EQ(w.schussloch(0).Top(), 4057.5f);
            EXPECT_EQ(ownSound.played.size(), 1u);
            EXPECT_FALSE(w.state().ringDrag);
            EXPECT_FALSE(w.state().diopterDrag);
        }
    }
}

TEST_F(SightDrag, aPressOnTheFrontSightWhileTheRearSightShowsChangesNothing)
{
    load();
    showRearSight();
    window.diopter_MouseDown(kLeft, 0, 33, 44);
    release();
    const range::RangeState before = window.state();
    const toolkit::TwipRect ringBefore = window.ringkorn.rect();

    window.ringkorn_MouseDown(toolkit::RightButton, 1, 500, 600);
    window.ringkorn_MouseMove(toolkit::RightButton, 1, 900, 100);
    window.ringkorn_MouseUp(toolkit::RightButton, 1, 900, 100);

    EXPECT_EQ(window.state(), before);
    EXPECT_EQ(window.state().grabX, 33);
    EXPECT_EQ(window.ringkorn.rect(), ringBefore);
    EXPECT_EQ(phase(), kRearFree);
    EXPECT_EQ(sound.played.size(), 1u);
}

TEST_F(SightDrag, aReleaseOfTheFrontSightAfterAnUnacceptedPressShowsNothing)
{
    load();
    window.ringkorn_MouseUp(kLeft, 0, 0, 0);
    EXPECT_EQ(phase(), kRingFree) << "a release with no press before it";

    // The press comes while the rear sight shows; a load from the keyboard then hides it.
    showRearSight();
    pressAt(6300, 4700);
    load();
    releaseAt(6300, 4700);
    EXPECT_EQ(phase(), kRingFree);
}

TEST_F(SightDrag, aPressAndReleaseOfTheRearSightWithoutMovingFiresFromWhereItIs)
{
    load();
    showRearSight();
    pressAt(3000, 2500);
    releaseAt(3000, 2500);

    EXPECT_EQ(window.diopter.Left(), 2880);
    EXPECT_EQ(window.diopter.Top(), 2400);
    EXPECT_TRUE(hole(0).Visible());
    EXPECT_EQ(hole(0).Left(), 106650.5f);
    EXPECT_EQ(hole(0).Top(), 84198.5f);
    EXPECT_EQ(sound.played.size(), 1u);
}

TEST_F(SightDrag, movesOverASightWhoseFlagIsClearChangeNothing)
{
    load();
    moveTo(7000, 5000, 0);
    window.ringkorn_MouseMove(kLeft, 0, 300, 300);
    // A press on empty ground: the button is held while the pointer crosses the sight.
    pressAt(500, 500);
    moveTo(7000, 5000);
    releaseAt(7000, 5000);
    showRearSight();
    window.diopter_MouseMove(kLeft, 0, 300, 300);
    moveTo(3000, 2500, 0);

    EXPECT_EQ(window.ringkorn.Left(), 6240);
    EXPECT_EQ(window.ringkorn.Top(), 4680);
    EXPECT_EQ(window.diopter.Left(), 2880);
    EXPECT_EQ(window.diopter.Top(), 2400);
}

TEST_F(SightDrag, aPressReachesASightOnItsLeftAndTopEdgesButNotOnItsRightAndBottomEdges)
{
    load();
    // The front sight covers 6240 <= x < 8490 and 4680 <= y < 6930.
    dragFromTo(8490, 5000, 8000, 5000);
    dragFromTo(7000, 6930, 7000, 6000);
    EXPECT_EQ(phase(), kRingFree);

    dragFromTo(6240, 4680, 6340, 4780);
    EXPECT_EQ(window.ringkorn.Left(), 6340);
    EXPECT_EQ(window.ringkorn.Top(), 4780);
    EXPECT_EQ(phase(), kRearFree);
}

TEST_F(SightDrag, aPressOnBareGroundHoldsTheMouseSoItsReleaseOverTheRearSightFiresNothing)
{
    load();
    showRearSight();
    pressAt(500, 500); // no element there
    moveTo(3000, 2500);
    releaseAt(3000, 2500);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_FALSE(hole(0).Visible());

    // Nor does a sight whose flag was left set follow the moves of that button.
    pressAt(3000, 2500);
    load();
    releaseAt(3000, 2500);
    showRearSight();
    pressAt(500, 500);
    moveTo(3500, 3000);
    releaseAt(3500, 3000);
    EXPECT_EQ(window.diopter.Left(), 2880);
    EXPECT_TRUE(window.state().diopterDrag);
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(SightDrag, aSightDraggedOutOfTheWindowStaysThereUntilTheNextLoad)
{
    load();
    dragFromTo(6300, 4700, -3000, 9000);
    EXPECT_EQ(window.ringkorn.Left(), -3060);
    EXPECT_EQ(window.ringkorn.Top(), 8980);
    EXPECT_EQ(phase(), kRearFree) << "the release reached the front sight outside the window";

    load();
    EXPECT_EQ(window.ringkorn.Left(), 6240);
    EXPECT_EQ(window.ringkorn.Top(), 4680);
}

TEST_F(SightDrag, whereTheSightsOverlapAPressReachesTheFrontSightAndDoesNothing)
{
    load();
    // Front sight onto the small target: its rectangle now overlaps the rear sight's.
    dragFromTo(6300, 4700, 3495, 1655);
    ASSERT_EQ(window.ringkorn.Left(), 3435);

    dragFromTo(4000, 3000, 4500, 3500);
    EXPECT_EQ(window.diopter.Left(), 2880);
    EXPECT_EQ(window.ringkorn.Left(), 3435);
    EXPECT_TRUE(sound.played.empty());

    // Outside the front sight the rear sight is taken and keeps the mouse wherever it goes.
    pressAt(3000, 4000);
    moveTo(4500, 3000); // over the front sight
    moveTo(-500, 9000); // out of the window
    moveTo(3000 + 555, 4000 - 765);
    releaseAt(4500, 3000);
    EXPECT_EQ(window.diopter.Left(), 3435);
    EXPECT_EQ(window.diopter.Top(), 1635);
    EXPECT_EQ(hole(0).Left(), 13867.5f);
    EXPECT_EQ(hole(0).Top(), 4057.5f);
    EXPECT_EQ(sound.played.size(), 1u);
}

// A covering element takes the press where it lies over the rear sight; beside it the same
// rectangle belongs to the sight. Points in window twips.
struct CoverCase
{
    const char *name;
    float frontToX, frontToY; // where the front sight, taken at 6300, 4700, is let go
    float rearToX, rearToY;   // where the rear sight, taken at 3000, 2500, is let go
    float rearLeft, rearTop;  // the rear sight's corner then
    float coverX, coverY;     // a press on the covering element, dragged up by 1000
    float besideX, besideY;   // a press on the rear sight beside it, dragged by besideDx, Dy
    float besideDx, besideDy;
};

class CoveredSight : public SightDrag, public testing::WithParamInterface<CoverCase>
{
};

TEST_P(CoveredSight, theCoveringElementTakesThePressAndTheSightTheRest)
{
    const CoverCase &c = GetParam();
    load();
    dragFromTo(6300, 4700, c.frontToX, c.frontToY);
    dragFromTo(3000, 2500, c.rearToX, c.rearToY);
    ASSERT_EQ(window.diopter.Left(), c.rearLeft);
    ASSERT_EQ(window.diopter.Top(), c.rearTop);
    ASSERT_EQ(sound.played.size(), 1u);

    dragFromTo(c.coverX, c.coverY, c.coverX - 2000, c.coverY - 1000);
    EXPECT_EQ(window.diopter.Left(), c.rearLeft) << "the covering element took the press";
    EXPECT_EQ(window.diopter.Top(), c.rearTop) << "the covering element took the press";
    EXPECT_EQ(sound.played.size(), 1u);

    dragFromTo(c.besideX, c.besideY, c.besideX + c.besideDx, c.besideY + c.besideDy);
    EXPECT_EQ(window.diopter.Left(), c.rearLeft + c.besideDx);
    EXPECT_EQ(window.diopter.Top(), c.rearTop + c.besideDy);
    EXPECT_EQ(sound.played.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Covers, CoveredSight,
    testing::Values(
        // Front sight to the top, out of the way; rear sight under diabolo(3), still shown, and
        // diabolo(4), hidden by the load.
        CoverCase{"pelletsWhileTheyShow", 6300, 20, 6120, 6500, 6000, 6400, 6300, 8000, 7000, 8000,
                  0, -1000},
        // The rear sight's right part lies under the large target from 9840 on.
        CoverCase{"largeTarget", 6300, 4700, 9120, 2500, 9000, 2400, 10000, 3000, 9500, 3000, -100,
                  0}),
    [](const testing::TestParamInfo<CoverCase> &info) { return std::string(info.param.name); });

TEST_F(SightDrag, aLoadWhileTheFrontSightIsHeldLeavesItHeldAndTheNextMoveBringsItBack)
{
    load();
    pressAt(6300, 4700);
    moveTo(5300, 3700);
    ASSERT_EQ(window.ringkorn.Left(), 5240);

    load();
    EXPECT_EQ(window.ringkorn.Left(), 6240);
    EXPECT_EQ(phase(), kRingHeld);
    EXPECT_EQ(window.state().grabX, 60);
    EXPECT_EQ(window.state().grabY, 20);

    moveTo(5400, 3800);
    EXPECT_EQ(window.ringkorn.Left(), 5340);
    EXPECT_EQ(window.ringkorn.Top(), 3780);
    releaseAt(5400, 3800);
    EXPECT_EQ(phase(), kRearFree);
}

TEST_F(SightDrag, aHeldFrontSightHiddenByNewStaysFlaggedAndFollowsAnyMoveOnceShownAgain)
{
    load();
    pressAt(6300, 4700); // grab point 60, 20
    startNewSeries();
    moveTo(5300, 3700);
    releaseAt(5300, 3700);
    EXPECT_EQ(phase(), (Phase{false, false, true, false}));
    EXPECT_EQ(window.ringkorn.Left(), 6240) << "a hidden sight receives nothing";

    load();
    moveTo(7000, 5000, 0); // no button held
    EXPECT_EQ(window.ringkorn.Left(), 6940);
    EXPECT_EQ(window.ringkorn.Top(), 4980);
    EXPECT_EQ(phase(), kRingHeld);

    window.ringkorn_MouseUp(kLeft, 0, 0, 0);
    EXPECT_EQ(phase(), kRearFree);
}

TEST_F(SightDrag, aHeldRearSightHiddenByLoadOrNewStaysFlaggedUntilItsNextRelease)
{
    const std::vector<std::pair<const char *, std::function<void()>>> hiders = {
        {"load", [&] { load(); }},
        {"new, then load",
         [&] {
             startNewSeries();
             load();
         }},
    };
    for (const auto &[name, hide] : hiders) {
        SCOPED_TRACE(name);
        startNewSeries();
        sound.played.clear();
        load();
        showRearSight();
        pressAt(3000, 2500); // grab point 120, 100
        hide();
        releaseAt(3000, 2500);
        EXPECT_EQ(phase(), (Phase{true, false, false, true}));
        EXPECT_TRUE(sound.played.empty()) << "the hidden rear sight got no release";

        // The front sight's press takes the shared grab point 100, 100.
        showRearSight();
        moveTo(3500, 3000, 0); // over the rear sight, no button held
        EXPECT_EQ(window.diopter.Left(), 3400);
        EXPECT_EQ(window.diopter.Top(), 2900);
        moveTo(3400, 3100, toolkit::RightButton, 4);
        EXPECT_EQ(window.diopter.Left(), 3300);
        EXPECT_EQ(window.diopter.Top(), 3000);

        pressAt(3400, 3100);
        releaseAt(3400, 3100);
        EXPECT_EQ(phase(), kRearFree);
        EXPECT_EQ(sound.played.size(), 1u);
        moveTo(3500, 3200, 0);
        EXPECT_EQ(window.diopter.Left(), 3300) << "the release cleared the flag";
    }
}

// The platform takes the mouse away mid-drag (another window grabs it, or the release is lost on
// the way): the drag ends where the sight is. The bare pointer passing over the sight afterwards
// moves nothing, fires nothing, shows nothing; the next press takes the sight afresh.
TEST_F(SightDrag, aHoldLostMidDragEndsTheDragAndTheNextPressTakesTheSightAfresh)
{
    const std::vector<std::pair<const char *, std::function<void(toolkit::Form &)>>> losses = {
        {"the platform cancels the hold", [](toolkit::Form &f) { f.cancelHold(); }},
        {"the release was lost on the way", [](toolkit::Form &f) { f.reportMove(0, 0, 100, 100); }},
    };
    for (const auto &loss : losses) {
        // Named, not bound: clang 14 (emscripten's) lets no lambda capture a structured binding.
        const char *how = loss.first;
        const std::function<void(toolkit::Form &)> &lose = loss.second;
        SCOPED_TRACE(how);
        startNewSeries();
        sound.played.clear();

        const auto corner = [](const toolkit::PictureElement &sight) {
            return std::pair(sight.Left(), sight.Top());
        };
        // Takes a sight, drags it, loses the hold there, lets go, and passes over the sight with
        // no button held, then with one the form never saw pressed.
        const auto breakOff = [&](float fromX, float fromY, float toX, float toY) {
            pressAt(fromX, fromY);
            moveTo(toX, toY);
            lose(window.form());
            releaseAt(toX, toY);
            moveTo(toX + 100, toY + 100, 0);
            moveTo(toX + 200, toY + 200, toolkit::RightButton);
        };

        // The front sight: its drag ends, and no rear sight appears.
        load();
        breakOff(6300, 4700, 5300, 3700); // grab point 60, 20
        EXPECT_EQ(corner(window.ringkorn), std::pair(5240.f, 3680.f));
        EXPECT_EQ(phase(), kRingFree);
        dragFromTo(5400, 3800, 5500, 3900); // grab point 160, 120
        EXPECT_EQ(corner(window.ringkorn), std::pair(5340.f, 3780.f));
        EXPECT_EQ(phase(), kRearFree);

        // The rear sight: no shot, until a press and release of its own.
        breakOff(3000, 2500, 3100, 2600); // grab point 120, 100
        EXPECT_EQ(corner(window.diopter), std::pair(2980.f, 2500.f));
        EXPECT_EQ(phase(), kRearFree);
        EXPECT_TRUE(sound.played.empty());
        EXPECT_FALSE(hole(0).Visible());
        dragFromTo(3300, 2800, 3310, 2800); // grab point 320, 300
        EXPECT_EQ(corner(window.diopter), std::pair(2990.f, 2500.f));
        EXPECT_EQ(sound.played.size(), 1u);
        EXPECT_TRUE(hole(0).Visible());
    }
}

TEST_F(SightDrag, aGrabPointBeyondThirtyTwoBitsFailsAfterTheFlagIsSet)
{
    load();
    EXPECT_EQ(kindOf([&] { window.ringkorn_MouseDown(kLeft, 0, 3e9f, 5); }), ErrorKind::Overflow);
    EXPECT_TRUE(window.state().ringDrag);
    EXPECT_EQ(window.state().grabX, 0);
    EXPECT_EQ(window.state().grabY, 0);

    window.ringkorn_MouseUp(kLeft, 0, 0, 0);
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(kindOf([&] { window.diopter_MouseDown(kLeft, 0, 7, notANumber); }),
              ErrorKind::FloatingPoint);
    EXPECT_TRUE(window.state().diopterDrag);
    EXPECT_EQ(window.state().grabX, 7) << "X is rounded before Y";
    EXPECT_EQ(window.state().grabY, 0);
}

TEST_F(SightDrag, aFailingDragStepLeavesTheSightWhereItWas)
{
    const float huge = 3e38f;
    const float inf = std::numeric_limits<float>::infinity();
    load();
    window.ringkorn_MouseDown(kLeft, 0, 0, 0);

    // Left + X exceeds single precision once narrowed.
    window.ringkorn.Move(huge, 4680);
    EXPECT_EQ(kindOf([&] { window.ringkorn_MouseMove(kLeft, 0, huge, 10); }), ErrorKind::Overflow);
    EXPECT_EQ(window.ringkorn.Left(), huge);
    EXPECT_EQ(window.ringkorn.Top(), 4680);

    // Infinity minus infinity is an invalid operation.
    window.ringkorn.Move(inf, 4680);
    EXPECT_EQ(kindOf([&] { window.ringkorn_MouseMove(kLeft, 0, -inf, 10); }),
              ErrorKind::FloatingPoint);
    EXPECT_EQ(window.ringkorn.Top(), 4680);
    EXPECT_TRUE(window.state().ringDrag);
}

} // namespace
