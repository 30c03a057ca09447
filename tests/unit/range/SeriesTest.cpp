/*
 * Tests the course of a series of five pellets in the range window. Laden counts a pellet, hides
 * pellets from the right and puts the sights back at their start. Neu starts a fresh series, and a
 * shot shows the hole of the pellet loaded last. The fixture's helpers check the pellets for a
 * count, the sights' start corners and a fresh series. Each test drives the window through clicks,
 * sight handlers and moves, and then checks with those helpers.
 */
#include "RangeWindowFixture.h"

#include <gtest/gtest.h>

#include <string>

using rangetest::kCentredLeft;
using rangetest::kCentredTop;

namespace {

class Series : public rangetest::RangeWindowTest
{
protected:
    // Pellet pictures 0 .. 4 - shotCount shown, the others hidden.
    void expectPelletsFor(int shotCount)
    {
        // Pellet i shows while i <= 4 - shotCount; e.g. with 2 loaded, pellets 0 to 2 show and 3
        // and 4 are hidden.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(window.diabolo(static_cast<short>(i)).Visible(), i <= 4 - shotCount)
                << "diabolo(" << i << ") with " << shotCount << " loaded";
        }
    }

    void expectSightsAtStart()
    {
        EXPECT_TRUE(window.ringkorn.Visible());
        // These are the corners, in twips, where a load puts the sights.
        EXPECT_EQ(window.ringkorn.Left(), 6240);
        EXPECT_EQ(window.ringkorn.Top(), 4680);
        EXPECT_FALSE(window.diopter.Visible());
        EXPECT_EQ(window.diopter.Left(), 2880);
        EXPECT_EQ(window.diopter.Top(), 2400);
    }

    void expectFreshSeries()
    {
        EXPECT_EQ(window.state().shotCount, 0);
        expectPelletsFor(0);
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(hole(i).Visible()) << i;
        }
        EXPECT_TRUE(window.cmdLaden.Enabled());
        EXPECT_TRUE(window.cmdNeu.Enabled());
        EXPECT_FALSE(window.ringkorn.Visible());
        EXPECT_FALSE(window.diopter.Visible());
    }

    // Aim somewhere off the start positions and shoot, so that a later load has work to undo.
    void aimElsewhereAndShoot()
    {
        showRearSight();
        window.ringkorn.Move(kCentredLeft, kCentredTop);
        // With the rear sight 7 twips left of the front sight's centre, the hole lands about 105
        // twips left of the large target's centre.
        window.diopter.Move(kCentredLeft + 7, kCentredTop - 3);
        release();
    }
};

TEST_F(Series, aNewWindowShowsAFreshSeriesWithAllStateZero)
{
    expectFreshSeries();
    EXPECT_EQ(window.state(), range::RangeState{});
}

TEST_F(Series, eachLoadCountsAPelletHidesItFromTheRightAndResetsTheSights)
{
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("load " + std::to_string(k));
        load();
        EXPECT_EQ(window.state().shotCount, k);
        expectPelletsFor(k);
        expectSightsAtStart();
        EXPECT_EQ(window.cmdLaden.Enabled(), k < 5);
        EXPECT_TRUE(window.cmdNeu.Enabled());
        aimElsewhereAndShoot();
        EXPECT_TRUE(hole(k - 1).Visible());
    }

    // The disabled button takes no click; the fifth pellet is still aimed and fired.
    load();
    EXPECT_EQ(window.state().shotCount, 5);
    // The rear sight is still up from the fifth shot, because the ignored click resets nothing.
    EXPECT_TRUE(window.diopter.Visible());
    expectPelletsFor(5);
}

TEST_F(Series, newInAnyStateStartsAFreshSeriesAndMovesNothing)
{
    // Each count gets a fresh window, so every iteration starts from the constructor's state.
    for (int loads = 0; loads <= 5; ++loads) {
        SCOPED_TRACE(std::to_string(loads) + " loaded");
        rangetest::RecordingSoundPlayer quiet;
        range::RangeWindow fresh(quiet, "/opt/mirator");
        for (int k = 0; k < loads; ++k) {
            fresh.cmdLaden.click();
            fresh.ringkorn_MouseDown(kLeft, 0, 0, 0);
            fresh.ringkorn_MouseUp(kLeft, 0, 0, 0);
            // Each shot's front sight sits one twip lower, so the sights and holes are off their
            // laid-out corners before New.
            fresh.ringkorn.Move(kCentredLeft, kCentredTop + static_cast<float>(k));
            fresh.diopter_MouseUp(kLeft, 0, 0, 0);
        }
        const float ringTop = fresh.ringkorn.Top();
        const float firstHoleTop = fresh.schussloch(0).Top();

        fresh.cmdNeu.click();
        const range::RangeState once = fresh.state();
        // A second click checks that New repeated changes nothing.
        fresh.cmdNeu.click();

        EXPECT_EQ(fresh.state(), once) << "New twice is New once";
        EXPECT_EQ(fresh.state().shotCount, 0);
        for (short i = 0; i < 5; ++i) {
            EXPECT_TRUE(fresh.diabolo(i).Visible()) << i;
            EXPECT_FALSE(fresh.schussloch(i).Visible()) << i;
        }
        EXPECT_TRUE(fresh.cmdLaden.Enabled());
        EXPECT_FALSE(fresh.ringkorn.Visible());
        EXPECT_FALSE(fresh.diopter.Visible());
        // New moves nothing: the front sight and the first hole keep their corners, though both
        // are now hidden.
        EXPECT_EQ(fresh.ringkorn.Top(), ringTop);
        EXPECT_EQ(fresh.schussloch(0).Top(), firstHoleTop);
    }
}

TEST_F(Series, aLoadAfterNewTakesTheRightmostPelletAndPutsDraggedSightsBackAtTheStart)
{
    load();
    load();
    aimElsewhereAndShoot();
    startNewSeries();
    load();

    EXPECT_EQ(window.state().shotCount, 1);
    expectPelletsFor(1);
    expectSightsAtStart();
    // The hole of the second pellet in the earlier series stays hidden after the new load.
    EXPECT_FALSE(hole(1).Visible());
}

TEST_F(Series, twoLoadsWithoutAShotSkipThePelletThatWasNotFired)
{
    load();
    showRearSight();
    // The front sight is moved while aiming, so the next load has to put it back at the start.
    window.ringkorn.Move(1000, 1000);
    load();

    EXPECT_EQ(window.state().shotCount, 2);
    expectPelletsFor(2);
    expectSightsAtStart();

    showRearSight();
    release();
    EXPECT_FALSE(hole(0).Visible()) << "the skipped pellet never gets a hole";
    EXPECT_TRUE(hole(1).Visible());
}

TEST_F(Series, aLoadAfterAShotKeepsItsHoleAndHidesTheRearSightAgain)
{
    load();
    aimElsewhereAndShoot();
    const float holeLeft = hole(0).Left();
    const float holeTop = hole(0).Top();
    // Makes sure the shot moved the hole off its laid-out corner, so the checks after the load
    // show the load kept it there.
    ASSERT_NE(holeLeft, 9480);

    load();
    EXPECT_TRUE(hole(0).Visible());
    EXPECT_EQ(hole(0).Left(), holeLeft);
    EXPECT_EQ(hole(0).Top(), holeTop);
    expectSightsAtStart();
    expectPelletsFor(2);
}

} // namespace
