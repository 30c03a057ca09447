/*
 * Checks where a release of the rear sight (diopter) puts the pellet hole on the large target. The
 * RangeWindowTest fixture places the front sight (ringkorn) and the rear sight, then fires. The
 * table cases show the hole centre is the large target centre shifted by the sights' misalignment
 * times 15.05, rounded half to even, which puts the hole's corner at 13867.5 + HX, 4057.5 + HY.
 * Other cases pin the order inside a release: the sound plays first; an empty series or a sight
 * centre out of 32-bit range fails before any hole shows; a failure with the large target's
 * position comes after the hole is visible and leaves it in place. Repeated releases, the
 * five-pellet series and the sound file path are covered too.
 */
#include "RangeWindowFixture.h"

#include "toolkit/RuntimeError.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

using rangetest::kCentredLeft;
using rangetest::kCentredTop;
using rangetest::kHoleSize;
using rangetest::kLargeTargetCentreX;
using rangetest::kLargeTargetCentreY;
using toolkit::ErrorKind;
using toolkit::RuntimeError;

namespace {

class Shot : public rangetest::RangeWindowTest
{
protected:
    // Compares hole(0)'s corner with exact float equality; every expected corner in this file is a
    // .5 value plus whole twips.
    void expectFirstHoleAt(float left, float top)
    {
        EXPECT_TRUE(hole(0).Visible());
        EXPECT_EQ(hole(0).Left(), left);
        EXPECT_EQ(hole(0).Top(), top);
    }

    // Runs a release that must fail, and hands back the kind of its error.
    ErrorKind failingReleaseKind()
    {
        // Only RuntimeError is caught, so any other exception reaches gtest. A release that
        // returns normally is recorded as a test failure before anything is returned.
        try {
            release();
        } catch (const RuntimeError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "the release did not fail";
        return ErrorKind::Overflow;
    }
};

// One aiming case: the top-left corners of the front sight (ring) and rear sight (diopter), the
// expected hole offset HX, HY from the large target centre, and the hole's expected corner. In
// every row that corner is 13867.5 + HX, 4057.5 + HY.
struct SightPicture
{
    const char *name;
    float ringLeft, ringTop;
    float diopterLeft, diopterTop;
    int hx, hy;
    float moveLeft, moveTop;
};

// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const SightPicture &row, std::ostream *out)
{
    *out << row.name;
}

// HX, HY and the corner the hole is moved to, worked out by hand from the sight centres.
const SightPicture kSightPictures[] = {
    {"bothSightsCentredOnTheSmallTarget", 3435, 1635, 3435, 1635, 0, 0, 13867.5f, 4057.5f},
    {"frontSightOneTwipRightRearSightOnIt", 3436, 1635, 3436, 1635, 15, 0, 13882.5f, 4057.5f},
    {"frontSightOneTwipRightRearSightOnTarget", 3436, 1635, 3435, 1635, 30, 0, 13897.5f, 4057.5f},
    {"rearSightHundredTwipsRight", 3435, 1635, 3535, 1635, -1505, 0, 12362.5f, 4057.5f},
    {"frontSightHundredTwipsLow", 3435, 1735, 3435, 1635, 0, 3010, 13867.5f, 7067.5f},
    {"frontSightFiveTwipsRight", 3440, 1635, 3435, 1635, 150, 0, 14017.5f, 4057.5f},
    {"bothSightsWhereALoadPutsThem", 6240, 4680, 2880, 2400, 92783, 80141, 106650.5f, 84198.5f},
    // Half-twip centres round to the even neighbour: 4560.5 to 4560, 4561.5 to 4562.
    {"rearSightCentreX4560Point5RoundsTo4560", 3435, 1635, 3435.5f, 1635, 0, 0, 13867.5f, 4057.5f},
    {"rearSightCentreX4561Point5RoundsTo4562", 3435, 1635, 3436.5f, 1635, -30, 0, 13837.5f,
     4057.5f},
    {"rearSightCentreY2760Point5RoundsTo2760", 3435, 1635, 3435, 1635.5f, 0, 0, 13867.5f, 4057.5f},
    {"rearSightCentreY2761Point5RoundsTo2762", 3435, 1635, 3435, 1636.5f, 0, -30, 13867.5f,
     4027.5f},
    {"frontSightCentreX4560Point5RoundsTo4560", 3435.5f, 1635, 3435, 1635, 0, 0, 13867.5f, 4057.5f},
    {"frontSightCentreX4561Point5RoundsTo4562", 3436.5f, 1635, 3435, 1635, 60, 0, 13927.5f,
     4057.5f},
};

// Runs the Shot fixture once for each SightPicture row.
class ShotPlacement : public Shot, public testing::WithParamInterface<SightPicture>
{
};

// The rows trace the rule. The rear sight 100 twips right of a centred front sight gives HX =
// -1505, which is -100 × 15.05. The front sight one twip right gives 15 when the rear sight moves
// with it, but 30 when the rear sight stays on the target. Five twips right that second way is 10
// × 15.05 = 150.5, an exact half, rounded to the even 150.
TEST_P(ShotPlacement, movesTheHoleByTheMagnifiedMisalignmentFromTheLargeTargetCentre)
{
    const SightPicture &row = GetParam();
    shootWith(row.ringLeft, row.ringTop, row.diopterLeft, row.diopterTop);

    expectFirstHoleAt(row.moveLeft, row.moveTop);
    // The centre and corner checks together fix the hole's place; the size is checked directly
    // next.
    EXPECT_EQ(rangetest::centreX(hole(0)), kLargeTargetCentreX + static_cast<float>(row.hx));
    EXPECT_EQ(rangetest::centreY(hole(0)), kLargeTargetCentreY + static_cast<float>(row.hy));
    EXPECT_EQ(hole(0).Width(), kHoleSize);
    EXPECT_EQ(hole(0).Height(), kHoleSize);
    // The shot neither moves nor hides a sight.
    EXPECT_TRUE(window.diopter.Visible());
    EXPECT_EQ(window.diopter.Left(), row.diopterLeft);
    EXPECT_EQ(window.ringkorn.Top(), row.ringTop);
}

INSTANTIATE_TEST_SUITE_P(SightPictures, ShotPlacement, testing::ValuesIn(kSightPictures),
                         [](const auto &info) { return std::string(info.param.name); });

// A whole-twip misalignment and its expected magnified, rounded offset.
struct Misalignment
{
    int twips;
    int offset;
};

// Whole-twip misalignment n times 15.05: exact half twips (n = 10 mod 20) go to the even side.
const Misalignment kMisalignments[] = {{1, 15},   {2, 30},   {10, 150},   {20, 301},
                                       {30, 452}, {50, 752}, {-10, -150}, {-30, -452}};

TEST_F(Shot, aWholeTwipMisalignmentIsMagnifiedAndRoundedToEvenOnBothAxes)
{
    for (const Misalignment &row : kMisalignments) {
        SCOPED_TRACE("misalignment " + std::to_string(row.twips));
        const auto n = static_cast<float>(row.twips);
        const auto offset = static_cast<float>(row.offset);

        // A rear sight n twips left of the centred front sight: only the alignment error.
        shootWith(kCentredLeft, kCentredTop, kCentredLeft - n, kCentredTop);
        // n = 10 gives 150.5, rounded to 150; n = 30 gives 451.5, rounded to 452; n = 20 gives
        // exactly 301, so no rounding is needed.
        expectFirstHoleAt(13867.5f + offset, 4057.5f);

        // A new series between shots sends every shot to hole(0), so the two axes are checked from
        // the same start.
        startNewSeries();
        shootWith(kCentredLeft, kCentredTop, kCentredLeft, kCentredTop - n);
        expectFirstHoleAt(13867.5f, 4057.5f + offset);
        startNewSeries();
    }
}

TEST_F(Shot, theSmallTargetCentreIsNotRoundedToWholeTwips)
{
    // The small target's centre becomes 4560.5, 2760.5. Rounded to even, that would give back
    // 4560, 2760 and no offset. The expected -8 shows the half twip is kept and only -7.525 is
    // rounded.
    window.scheibe_klein.Move(4200.5f, 2400.5);
    // Centre 4560.5, 2760.5: each axis is off by -0.5 twips, -7.525 after magnification.
    shootWith(kCentredLeft, kCentredTop, kCentredLeft, kCentredTop);
    expectFirstHoleAt(13867.5f - 8, 4057.5f - 8);
}

TEST_F(Shot, aFurtherReleaseWithoutALoadMovesTheSameHoleAgain)
{
    shootWith(kCentredLeft, kCentredTop, kCentredLeft, kCentredTop);
    window.diopter.Move(3535, 1635);
    release();

    // The second release moves hole(0) by -1505, since the rear sight is now 100 twips right.
    // hole(1) stays hidden at its waiting corner 9480, 6960, shotCount stays 1 and the sound plays
    // a second time.
    expectFirstHoleAt(12362.5f, 4057.5f);
    EXPECT_FALSE(hole(1).Visible());
    EXPECT_EQ(hole(1).Left(), 9480);
    EXPECT_EQ(hole(1).Top(), 6960);
    EXPECT_EQ(window.state().shotCount, 1);
    EXPECT_EQ(sound.played.size(), 2u);
}

TEST_F(Shot, eachPelletOfASeriesGetsItsOwnHoleAndTheFifthKeepsMovingHoleFour)
{
    for (int k = 0; k < 5; ++k) {
        // Rear sight k twips left: offset 15.05 k, rounded.
        shootWith(kCentredLeft, kCentredTop, kCentredLeft - static_cast<float>(k), kCentredTop);
    }
    // Offsets 15.05 k: 0, 15.05, 30.1, 45.15 and 60.2 round to 0, 15, 30, 45 and 60.
    const float expectedLeft[] = {13867.5f, 13882.5f, 13897.5f, 13912.5f, 13927.5f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(hole(k).Visible()) << k;
        EXPECT_EQ(hole(k).Left(), expectedLeft[k]) << k;
        EXPECT_EQ(hole(k).Top(), 4057.5f) << k;
    }
    // After the fifth pellet the load button is off, so only another release can follow.
    EXPECT_FALSE(window.cmdLaden.Enabled());

    window.diopter.Move(3535, 1635);
    release();
    // The rear sight is 100 twips right of the centred front sight: hole(4) moves to -1505 and
    // hole(3) keeps its place.
    EXPECT_EQ(hole(4).Left(), 12362.5f);
    EXPECT_EQ(hole(3).Left(), 13912.5f);
    EXPECT_EQ(window.state().shotCount, 5);
    EXPECT_FALSE(window.cmdLaden.Enabled());
}

TEST_F(Shot, everyReleasePlaysTheShotSoundFromTheProgramFolderOnce)
{
    // The shot sound is prepared at load, played only on a release (not on the press), and played
    // again on each release.
    EXPECT_TRUE(sound.prepared.empty()) << "nothing is got ready before a pellet is loaded";
    load();
    EXPECT_EQ(sound.prepared, (std::vector<std::string>{rangetest::kSoundInFolder}))
        << "loading gets the shot sound ready";
    showRearSight();
    EXPECT_TRUE(sound.played.empty()) << "loading and the front sight are silent";
    window.diopter_MouseDown(kLeft, 0, 10, 10);
    EXPECT_TRUE(sound.played.empty()) << "the press is silent";
    release();
    release();
    EXPECT_EQ(sound.played,
              (std::vector<std::string>{rangetest::kSoundInFolder, rangetest::kSoundInFolder}));
    EXPECT_EQ(range::RangeWindow::soundFileName(rangetest::kProgramFolder),
              rangetest::kSoundInFolder);
}

TEST_F(Shot, aFolderEndingInASeparatorGivesTwoSeparatorsInARow)
{
    // A folder that already ends in a separator still gets one added, and the played path matches
    // soundFileName's result.
    EXPECT_EQ(range::RangeWindow::soundFileName(rangetest::kFolderEndingInSeparator),
              rangetest::kSoundAfterTwoSeparators);

    rangetest::RecordingSoundPlayer rootSound;
    // Builds its own window so its folder differs from the fixture's; a load and a direct
    // rear-sight release are enough to play the sound.
    range::RangeWindow atRoot(rootSound, rangetest::kFolderEndingInSeparator);
    atRoot.cmdLaden_Click();
    atRoot.diopter_MouseUp(kLeft, 0, 0, 0);
    EXPECT_EQ(rootSound.played, (std::vector<std::string>{rangetest::kSoundAfterTwoSeparators}));
}

TEST_F(Shot, theSoundStartsBeforeAnyMeasureIsTaken)
{
    bool holeVisibleDuringSound = true;
    // Runs inside the play call: it records whether the hole is already visible, then moves the
    // rear sight 100 twips right.
    sound.onPlay = [&] {
        holeVisibleDuringSound = hole(0).Visible();
        // Whatever the sights show once the sound has started is what the shot measures.
        window.diopter.Move(3535, 1635);
    };
    shootWith(kCentredLeft, kCentredTop, kCentredLeft, kCentredTop);

    EXPECT_FALSE(holeVisibleDuringSound);
    // The -1505 offset proves the shot measured the rear sight after the sound had started.
    expectFirstHoleAt(12362.5f, 4057.5f);
}

TEST_F(Shot, releasingWithNoPelletCountedFailsAfterTheSoundWithoutAHole)
{
    // Reachable only by calling the handlers directly: New hides the raised rear sight.
    load();
    showRearSight();
    // New after the rear sight shows leaves no pellet counted; the fixture's release then calls
    // the handler with nothing to fire.
    startNewSeries();

    EXPECT_EQ(failingReleaseKind(), ErrorKind::NoSuchElement);
    EXPECT_EQ(sound.played.size(), 1u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(hole(i).Visible()) << i;
    }
    EXPECT_FALSE(window.state().ringDrag);
    EXPECT_FALSE(window.state().diopterDrag);
}

TEST_F(Shot, aSightCentreBeyondThirtyTwoBitsFailsBeforeTheHoleIsShown)
{
    // 3e38 and -3e38 fit in a float but not in 32 bits; 2147483648 is 2^31, one past the largest
    // signed 32-bit value.
    for (const float far : {3e38f, -3e38f, 2147483648.0f}) {
        SCOPED_TRACE(far);
        startNewSeries();
        // Each value starts from a fresh series and an empty sound record, so counts don't carry
        // over between passes.
        sound.played.clear();
        load();
        showRearSight();
        window.diopter.Move(far, 2400);

        EXPECT_EQ(failingReleaseKind(), ErrorKind::Overflow);
        EXPECT_EQ(sound.played.size(), 1u);
        EXPECT_FALSE(hole(0).Visible());
        // hole(0) is still at its waiting corner, so it was never moved.
        EXPECT_EQ(hole(0).Left(), 9480);
    }
}

TEST_F(Shot, aFrontSightFarEnoughAwayOverflowsTheThirtyTwoBitDifference)
{
    // Both centres fit in 32 bits, RX - DX does not; RX - TX alone would be fine in double.
    load();
    showRearSight();
    // Each centre stays below 2^31, but RX - DX is about 4e9.
    window.ringkorn.Move(2000000000.0f, 1635);
    window.diopter.Move(-2000000000.0f, 1635);

    EXPECT_EQ(failingReleaseKind(), ErrorKind::Overflow);
    EXPECT_FALSE(hole(0).Visible());
}

TEST_F(Shot, aFailureAfterTheHoleIsShownLeavesItVisibleWhereItWas)
{
    shootWith(kCentredLeft, kCentredTop, kCentredLeft, kCentredTop);
    // A NaN corner for the large target makes the hole computation fail after the sights have been
    // measured.
    window.Scheibegross.Move(std::numeric_limits<float>::quiet_NaN(), 0);
    window.diopter.Move(3535, 1635);

    EXPECT_EQ(failingReleaseKind(), ErrorKind::FloatingPoint);
    // One sound from the first shot and one from the failing release.
    EXPECT_EQ(sound.played.size(), 2u);
    expectFirstHoleAt(13867.5f, 4057.5f);

    // A first shot of a series that fails there still shows its hole at the waiting place.
    load();
    showRearSight();
    // This release fails too, but only after hole(1) has been shown at its waiting corner.
    EXPECT_EQ(failingReleaseKind(), ErrorKind::FloatingPoint);
    EXPECT_TRUE(hole(1).Visible());
    EXPECT_EQ(hole(1).Left(), 9480);
    EXPECT_EQ(hole(1).Top(), 6960);
}

} // namespace
