#include "pictures/PixelTables.h"
#include "pictures/PictureNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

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
        EXPECT_EQ(table.coding,
                  table.paletteSize > 256 ? IndexCoding::Nibbles : IndexCoding::Bytes);
        const ExpandedTable pixels(table);
        int largest = 0;
        bool anyTransparent = false;
        for (int y = 0; y < table.height; ++y) {
            for (int x = 0; x < table.width; ++x) {
                largest = std::max(largest, pixels.indexAt(x, y));
                anyTransparent = anyTransparent || pixels.isTransparentAt(x, y);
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
        const ExpandedTable table(pixelTable(name));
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

// Small tables that show a fault a real picture could hide: a row walked with the wrong width,
// the halves of a byte of nibbles taken in the wrong order, the escape taken one index too early
// or too late, an escaped index's nibbles put together in the wrong order, a last pixel in the low
// half of a byte, the transparent entry given its colour.
struct ExpandCase
{
    const char *what;
    PixelTable table;
    std::vector<std::uint32_t> expected;
};

constexpr std::uint32_t kThreeColours[] = {0x112233u, 0xffffffu, 0x445566u};
constexpr unsigned char kOneByteIndices[] = {0, 1, 2, 2, 1, 0};
// 14 | 15: 15 0 0 | 299: 15 b 2 1 | 0 | 256: 15 0 0 1, two nibbles to a byte, low first.
constexpr unsigned char kEscapedNibbles[] = {0xfe, 0x0f, 0xf0, 0x2b, 0x01, 0x0f, 0x10};
// 1 | 2 | 3, the last byte half used.
constexpr unsigned char kShortNibbles[] = {0x21, 0x03};

std::vector<std::uint32_t> wideColours()
{
    std::vector<std::uint32_t> colours(300);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = 0x010203u * static_cast<std::uint32_t>(i); // all different
    }
    return colours;
}
const std::vector<std::uint32_t> kWideColours = wideColours();

constexpr std::uint32_t kTransparent = 0xdeadbeefu;

TEST(PixelTables, ExpandedPixelsAreEachIndexsValueRowAfterRow)
{
    const ExpandCase cases[] = {
        {"one byte, 3 x 2, transparent 1",
         {"small", 3, 2, kThreeColours, 3, kOneByteIndices, IndexCoding::Bytes, 1},
         {0xff112233u, kTransparent, 0xff445566u, 0xff445566u, kTransparent, 0xff112233u}},
        {"nibbles with escapes, 5 x 1, transparent 15",
         {"wide", 5, 1, kWideColours.data(), 300, kEscapedNibbles, IndexCoding::Nibbles, 15},
         {0xff000000u | kWideColours[14], kTransparent, 0xff000000u | kWideColours[299],
          0xff000000u | kWideColours[0], 0xff000000u | kWideColours[256]}},
        {"nibbles, 1 x 3, none transparent",
         {"short", 1, 3, kWideColours.data(), 300, kShortNibbles, IndexCoding::Nibbles, -1},
         {0xff000000u | kWideColours[1], 0xff000000u | kWideColours[2],
          0xff000000u | kWideColours[3]}},
    };
    for (const ExpandCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint32_t> values = paletteValues(
            c.table, [](std::uint32_t rgb) { return 0xff000000u | rgb; }, kTransparent);
        // One word past the end, which must stay as it was.
        std::vector<std::uint32_t> out(c.expected.size() + 1, 0x5a5a5a5au);
        expandPixels(c.table, values, out.data());
        EXPECT_EQ(std::vector<std::uint32_t>(out.begin(), out.end() - 1), c.expected);
        EXPECT_EQ(out.back(), 0x5a5a5a5au);
    }
}

TEST(PixelTables, UnknownNameIsRejected)
{
    EXPECT_THROW(pixelTable("scheibe"), std::invalid_argument);
}

} // namespace
