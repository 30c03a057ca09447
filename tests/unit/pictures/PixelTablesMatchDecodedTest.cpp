#include "pictures/PictureTable.h"
#include "pictures/PixelTables.h"

#include <gtest/gtest.h>

#include <string>

using namespace pictures;

// What a backend without a decoder shows is what the Qt build decodes, pixel for pixel.
TEST(PixelTablesMatchDecoded, EveryPixelAndTheTransparentColour)
{
    for (const std::string_view name : pictureNames()) {
        SCOPED_TRACE(std::string(name));
        const Picture decoded = decodePicture(name);
        const PixelTable &table = pixelTable(name);
        ASSERT_EQ(table.width, decoded.image.width());
        ASSERT_EQ(table.height, decoded.image.height());
        ASSERT_EQ(table.hasTransparentColour(), decoded.hasTransparentColour);
        if (decoded.hasTransparentColour) {
            EXPECT_EQ(table.transparentColour(), decoded.transparentColour & 0xffffffu);
        }
        int mismatches = 0;
        for (int y = 0; y < table.height; ++y) {
            for (int x = 0; x < table.width; ++x) {
                const QRgb shown = decoded.image.pixel(x, y);
                const bool same = table.isTransparentAt(x, y)
                                      ? qAlpha(shown) == 0
                                      : shown == (0xff000000u | table.colourAt(x, y));
                mismatches += same ? 0 : 1;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}
