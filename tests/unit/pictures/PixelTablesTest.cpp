#include "pictures/PixelTables.h"
#include "pictures/PictureNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

using namespace pictures;

namespace {

struct Expected
{
    std::string_view name;
    int width;
    int height;
    bool transparent;
};

// Sizes from the layouts (twips / 15); white is the transparent colour wherever there is one.
constexpr Expected kExpected[] = {
    {kBanner, 1024, 262, true},
    {kPellet, 50, 50, false},
    {kHole, 21, 21, true},
    {kLargeTarget, 558, 562, false},
    {kRingFrontSight, 150, 150, true},
    {kRearSight, 150, 150, true},
    {kSmallTarget, 48, 48, false},
};

TEST(PixelTables, EveryPictureHasItsSizeAndTransparentColour)
{
    for (const Expected &expected : kExpected) {
        SCOPED_TRACE(std::string(expected.name));
        const PixelTable &table = pixelTable(expected.name);
        EXPECT_EQ(table.width, expected.width);
        EXPECT_EQ(table.height, expected.height);
        EXPECT_EQ(table.hasTransparentColour(), expected.transparent);
        if (expected.transparent) {
            EXPECT_EQ(table.transparentColour(), 0xffffffu);
        }
    }
    EXPECT_EQ(kPixelTables.size(), std::size(kExpected));
}

TEST(PixelTables, EveryIndexNamesAPaletteColour)
{
    for (const PixelTable &table : kPixelTables) {
        SCOPED_TRACE(std::string(table.name));
        EXPECT_EQ(table.bytesPerIndex, table.paletteSize > 256 ? 2 : 1);
        int largest = 0;
        bool anyTransparent = false;
        for (int y = 0; y < table.height; ++y) {
            for (int x = 0; x < table.width; ++x) {
                largest = std::max(largest, table.indexAt(x, y));
                anyTransparent = anyTransparent || table.isTransparentAt(x, y);
            }
        }
        EXPECT_LT(largest, table.paletteSize);
        EXPECT_EQ(anyTransparent, table.hasTransparentColour());
    }
}

// Spot checks that the table is laid out row by row: the sights are black rings on white, so
// their centre and corners are transparent and their left edge has black at mid height.
TEST(PixelTables, SightsAreBlackRingsOnTransparentWhite)
{
    for (const std::string_view name : {kRingFrontSight, kRearSight}) {
        SCOPED_TRACE(std::string(name));
        const PixelTable &table = pixelTable(name);
        EXPECT_TRUE(table.isTransparentAt(0, 0));
        EXPECT_TRUE(table.isTransparentAt(149, 149));
        EXPECT_TRUE(table.isTransparentAt(75, 75));
        std::set<std::uint32_t> row;
        for (int x = 0; x < table.width; ++x) {
            row.insert(table.colourAt(x, 75));
        }
        EXPECT_EQ(row, (std::set<std::uint32_t>{0x000000u, 0xffffffu}));
    }
}

TEST(PixelTables, UnknownNameIsRejected)
{
    EXPECT_THROW(pixelTable("scheibe"), std::invalid_argument);
}

} // namespace
