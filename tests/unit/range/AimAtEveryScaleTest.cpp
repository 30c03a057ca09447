#include "RangeWindowFixture.h"

#include "toolkit/PixelScale.h"

#include <optional>

namespace rangetest {
namespace {

using toolkit::PixelScale;

// A user who drags with whole device pixels at 100, 125, 150, 175 and 200 %: the pointer's twips
// are what the backends hand the form for each device pixel.
class AimAtScale : public RangeWindowTest, public testing::WithParamInterface<double>
{
protected:
    PixelScale scale{GetParam()};

    float twips(int devicePixel) const { return scale.pointerTwips(devicePixel); }

    // The device pixel whose pointer is at exactly these twips, if there is one.
    std::optional<int> devicePixelAt(float wanted) const
    {
        for (int p = -100; p < 4000; ++p) {
            if (twips(p) == wanted) {
                return p;
            }
        }
        return std::nullopt;
    }

    // Press on a device pixel of the sight, drag it until its corner lies at the wanted twips,
    // release there. False when no device pixel can put it there.
    bool dragTo(toolkit::PictureElement &sight, int pressX, int pressY, float left, float top)
    {
        toolkit::Form &form = window.form();
        form.mouseDown(kLeft, 0, twips(pressX), twips(pressY));
        EXPECT_EQ(form.mouseHolder(), &sight);
        // The grab point stays under the pointer, so the pointer must go to the corner plus it.
        const std::optional<int> toX = devicePixelAt(left + (twips(pressX) - sight.Left()));
        const std::optional<int> toY = devicePixelAt(top + (twips(pressY) - sight.Top()));
        if (!toX || !toY) {
            form.mouseUp(kLeft, 0, twips(pressX), twips(pressY));
            return false;
        }
        form.mouseMove(kLeft, 0, twips(*toX), twips(*toY));
        form.mouseUp(kLeft, 0, twips(*toX), twips(*toY));
        return true;
    }

    double drawnCentre(float start, float extent) const
    {
        const toolkit::PixelSpan span = scale.span(start, extent);
        return (span.first + span.last) / 2.0;
    }
};

TEST_P(AimAtScale, theAimThatLooksCentredPutsTheHoleOnTheCentre)
{
    load();
    auto &ring = window.ringkorn;
    auto &rear = window.diopter;
    auto &target = window.scheibe_klein;
    // In the middle of the ring front sight, where a user takes it.
    const int ringX = scale.toDevice(ring.Left() + 1000);
    const int ringY = scale.toDevice(ring.Top() + 1000);
    ASSERT_TRUE(dragTo(ring, ringX, ringY, kCentredLeft, kCentredTop));
    ASSERT_TRUE(rear.Visible());
    // The rear sight's left edge, outside the front sight's square.
    const int rearX = scale.toDevice(rear.Left() + 150);
    const int rearY = scale.toDevice(rear.Top() + 1125);
    ASSERT_TRUE(dragTo(rear, rearX, rearY, kCentredLeft, kCentredTop));

    EXPECT_EQ(centreX(hole(0)), kLargeTargetCentreX);
    EXPECT_EQ(centreY(hole(0)), kLargeTargetCentreY);
    const double targetX = drawnCentre(target.Left(), target.Width());
    const double targetY = drawnCentre(target.Top(), target.Height());
    for (const auto *sight : {&ring, &rear}) {
        EXPECT_NEAR(drawnCentre(sight->Left(), sight->Width()), targetX, 0.5) << sight->name();
        EXPECT_NEAR(drawnCentre(sight->Top(), sight->Height()), targetY, 0.5) << sight->name();
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayScales, AimAtScale, testing::Values(1.0, 1.25, 1.5, 1.75, 2.0));

} // namespace
} // namespace rangetest
