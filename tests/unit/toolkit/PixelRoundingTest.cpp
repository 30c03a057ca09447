/*
 * Checks the toolkit's free twip-and-pixel conversions at several densities. twipsToPixels rounds
 * to the nearest device pixel with ties to even, and clamps huge values to plus or minus 2^24.
 * pixelsToTwips maps whole pixels back, and coveringPixels gives a widened pixel span for an
 * extent.
 */
#include "toolkit/PixelRounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case
{
    const char *what;
    float twips;
    int dpi;
    int pixels;
};

// Both backends place every element by this rule, so a hole lands on the same pixel everywhere.
TEST(PixelRounding, NearestPixelTiesToEven)
{
    // At 96 dpi a pixel is 15 twips: 13867.5 / 15 = 924.5, which ties to the even 924. At 120 dpi
    // it is 12 twips, so 13867.5 gives 1155.625, which rounds to 1156.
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
        {"120 dpi: 13867.5 twips", 13867.5f, 120, 1156},
    };
    for (const Case &c : cases) {
        // The case's name tags a failure, so one bad row shows which rule broke.
        EXPECT_EQ(toolkit::twipsToPixels(c.twips, c.dpi), c.pixels) << c.what;
    }
}

TEST(PixelRounding, PixelsBackToTwips)
{
    // 425 pixels times 15 twips each is 6375.
    EXPECT_EQ(toolkit::pixelsToTwips(425, 96), 6375.0f);
    EXPECT_EQ(toolkit::pixelsToTwips(-3, 96), -45.0f);
    EXPECT_EQ(toolkit::pixelsToTwips(150, 144), 1500.0f);
}

TEST(PixelRounding, CoveringSpanHoldsEveryPixelTheExtentMayTouch)
{
    // The extent spans 924.5 to 945.5 pixels; the expected 923 and 947 lie one pixel outside the
    // floor and ceiling of that span.
    const toolkit::PixelSpan half = toolkit::coveringPixels(13867.5f, 315.0f);
    EXPECT_EQ(half.first, 923);
    EXPECT_EQ(half.last, 947);
    const toolkit::PixelSpan whole = toolkit::coveringPixels(9480.0f, 315.0f);
    EXPECT_EQ(whole.first, 631);
    EXPECT_EQ(whole.last, 654);
}

} // namespace
