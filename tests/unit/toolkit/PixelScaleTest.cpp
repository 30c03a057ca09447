#include "toolkit/PixelScale.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

using toolkit::PixelScale;

namespace {

struct Case
{
    const char *what;
    float twips;
    int dpi;
    int pixels;
};

// Every backend places every element by this rule, so a hole lands on the same pixel everywhere.
TEST(PixelScale, TwipsGoToTheNearestDevicePixelTiesToEven)
{
    const Case cases[] = {
        {"zero", 0.0f, 96, 0},
        {"whole pixel", 9840.0f, 96, 656},
        {"below half", 7.0f, 96, 0},
        {"above half", 8.0f, 96, 1},
        {"half, down to even", 7.5f, 96, 0},
        {"one and a half, up to even", 22.5f, 96, 2},
        {"a hole's left 13867.5", 13867.5f, 96, 924},
        {"a hole's top 4057.5", 4057.5f, 96, 270},
        {"negative one and a half", -22.5f, 96, -2},
        {"far outside the window", 92783.0f, 96, 6186},
        {"beyond any screen is clamped", std::numeric_limits<float>::max(), 96, 1 << 24},
        {"beyond any screen, negative", -std::numeric_limits<float>::max(), 96, -(1 << 24)},
        {"144 dpi: 10 twips is one pixel", 10.0f, 144, 1},
        {"144 dpi: a tie of 15 twips goes to 2", 15.0f, 144, 2},
        {"144 dpi: a tie of 45 twips goes to 4", 45.0f, 144, 4},
        {"120 dpi: 13867.5 twips", 13867.5f, 120, 1156},
        {"120 dpi: a tie of 30 twips goes to 2", 30.0f, 120, 2},
        {"168 dpi: 3435 twips", 3435.0f, 168, 401},
        {"192 dpi: 13867.5 twips", 13867.5f, 192, 1849},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PixelScale::fromDotsPerInch(c.dpi).toDevice(c.twips), c.pixels) << c.what;
    }
}

TEST(PixelScale, AnElementKeepsItsScaledSizeWhereverItLies)
{
    // 150 pixels at 125 % are 187.5 device pixels, drawn 188 wide at either corner.
    const toolkit::PixelSpan sight = PixelScale(1.25).span(3435, 2250);
    EXPECT_EQ(sight.first, 286);
    EXPECT_EQ(sight.last, 474);
    const toolkit::PixelSpan moved = PixelScale(1.25).span(3450, 2250);
    EXPECT_EQ(moved.first, 288);
    EXPECT_EQ(moved.last, 476);
    // A hole at a half pixel keeps its 21 pixels at 96 dpi.
    const toolkit::PixelSpan plain = PixelScale().span(13867.5f, 315);
    EXPECT_EQ(plain.first, 924);
    EXPECT_EQ(plain.last, 945);
}

TEST(PixelScale, CoveringSpanHoldsEveryPixelTheExtentMayTouch)
{
    const toolkit::PixelSpan half = PixelScale().covering(13867.5f, 315.0f);
    EXPECT_EQ(half.first, 923);
    EXPECT_EQ(half.last, 947);
    const toolkit::PixelSpan whole = PixelScale().covering(9480.0f, 315.0f);
    EXPECT_EQ(whole.first, 631);
    EXPECT_EQ(whole.last, 654);
    const toolkit::PixelSpan scaled = PixelScale(1.5).covering(13867.5f, 315.0f);
    EXPECT_EQ(scaled.first, 1385);
    EXPECT_EQ(scaled.last, 1420);
}

TEST(PixelScale, OverlappingRepaintsAreJoinedAndSeparateOnesKept)
{
    // A hole moved by a pixel reports where it was and where it is; a pellet far away changed too.
    const std::vector<toolkit::TwipRect> areas = {
        {13867.5f, 4057.5f, 315, 315}, {13882.5f, 4057.5f, 315, 315}, {2880, 7680, 750, 750}};
    const std::vector<toolkit::PixelRect> rects = PixelScale().repaintRects(areas);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].left, 923);
    EXPECT_EQ(rects[0].top, 269);
    EXPECT_EQ(rects[0].right, 948);
    EXPECT_EQ(rects[0].bottom, 293);
    EXPECT_EQ(rects[1].left, 191);
    EXPECT_EQ(rects[1].right, 243);
}

TEST(PixelScale, ThePointerAtNinetySixDpiIsFifteenTwipsAPixel)
{
    const PixelScale plain;
    EXPECT_EQ(plain.pointerTwips(425), 6375.0f);
    EXPECT_EQ(plain.pointerTwips(0), 0.0f);
    EXPECT_EQ(plain.pointerTwips(-3), -45.0f);
}

TEST(PixelScale, ThePointerAt150PercentIsOnTheLogicalPixelDrawnUnderIt)
{
    // Logical pixels 0, 1, 2, 3 are drawn over device pixels [0, 2), [2, 3), [3, 4), [4, 6).
    const PixelScale scale(1.5);
    const float expected[] = {0, 0, 15, 30, 45, 45, 60};
    for (int p = 0; p < 7; ++p) {
        EXPECT_EQ(scale.pointerTwips(p), expected[p]) << "device pixel " << p;
    }
    EXPECT_EQ(scale.pointerTwips(-1), -15.0f);
}

// Over every scale the backends meet (and some only a browser's zoom makes), a pointer lands on
// the logical pixel drawn beneath it; at a scale of 1 or more every logical pixel can be reached.
TEST(PixelScale, PointingAndDrawingUseOneGrid)
{
    for (const double s : {0.5, 0.75, 0.8, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0}) {
        const PixelScale scale(s);
        std::set<int> reached;
        for (int p = -40; p < 2500; ++p) {
            const float twips = scale.pointerTwips(p);
            const int logical = static_cast<int>(twips) / 15;
            ASSERT_EQ(twips, static_cast<float>(logical * 15)) << s;
            // Where this logical pixel and the next one are drawn.
            const int first = scale.toDevice(twips);
            const int next = scale.toDevice(twips + 15);
            EXPECT_LE(first, p) << "scale " << s << ", device pixel " << p;
            if (s >= 1) {
                EXPECT_LT(p, next) << "scale " << s << ", device pixel " << p;
            }
            reached.insert(logical);
        }
        if (s >= 1) {
            for (int logical = 0; logical < static_cast<int>(2400 / s); ++logical) {
                EXPECT_TRUE(reached.count(logical) == 1) << "scale " << s << ", pixel " << logical;
            }
        }
    }
}

} // namespace
