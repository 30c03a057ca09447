/*
 * Cross-checks each committed PNG, read with Qt's own PNG reader from the source directory,
 * against the pixel table and the decoded picture of the same name. A pixel transparent in the PNG
 * must be transparent in the table and have zero alpha in the decoded image; any other pixel must
 * equal the table colour with its alpha byte set to 0xff, and equal the decoded pixel exactly. The
 * picture must report a transparent colour exactly when its PNG has a transparent pixel.
 */
#include "pictures/PictureTable.h"
#include "pictures/PixelTables.h"

#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <string>

using namespace pictures;

namespace {

struct CommittedPicture
{
    std::string_view name;
    const char *file;
};

// Maps each picture name to its committed PNG file.
constexpr CommittedPicture kCommitted[] = {
    {kBanner, "banner.png"},
    {kPellet, "pellet.png"},
    {kHole, "hole.png"},
    {kLargeTarget, "large_target.png"},
    {kRingFrontSight, "ring_front_sight.png"},
    {kRearSight, "rear_sight.png"},
    {kSmallTarget, "small_target.png"},
};

// The committed PNG as an independent decoder reads it.
QImage committedImage(const char *file)
{
    // The directory comes from a build macro; the "png" hint fixes the format to read.
    QImageReader reader(QStringLiteral(MIRATOR_PICTURES_SOURCE_DIR "/") + QString::fromLatin1(file),
                        "png");
    // A failed read gives a null image, which the test rejects before comparing pixels.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// What every backend shows is the committed picture, pixel for pixel, with its transparent
// colour left out.
TEST(PixelTablesMatchDecoded, EveryPixelAndTheTransparentColour)
{
    // The file table must cover as many pictures as there are names.
    ASSERT_EQ(std::size(kCommitted), pictureNames().size());
    for (const CommittedPicture &committed : kCommitted) {
        SCOPED_TRACE(std::string(committed.name));
        const QImage original = committedImage(committed.file);
        ASSERT_FALSE(original.isNull());
        const Picture shown = decodePicture(committed.name);
        const ExpandedTable table(pixelTable(committed.name));
        ASSERT_EQ(table.width, original.width());
        ASSERT_EQ(table.height, original.height());
        ASSERT_EQ(shown.image.size(), original.size());
        int tableMismatches = 0;
        int shownMismatches = 0;
        bool anyTransparent = false;
        for (int y = 0; y < table.height; ++y) {
            for (int x = 0; x < table.width; ++x) {
                const QRgb pixel = original.pixel(x, y);
                const bool transparent = qAlpha(pixel) == 0;
                anyTransparent = anyTransparent || transparent;
                const bool tableSame = transparent
                                           ? table.isTransparentAt(x, y)
                                           : !table.isTransparentAt(x, y) &&
                                                 (0xff000000u | table.colourAt(x, y)) == pixel;
                tableMismatches += tableSame ? 0 : 1;
                const QRgb drawn = shown.image.pixel(x, y);
                // For a transparent pixel only alpha is compared, since its colour channels carry
                // nothing shown.
                shownMismatches += (transparent ? qAlpha(drawn) == 0 : drawn == pixel) ? 0 : 1;
            }
        }
        EXPECT_EQ(tableMismatches, 0);
        EXPECT_EQ(shownMismatches, 0);
        // Ties the declared transparent colour to what the committed PNG actually holds.
        EXPECT_EQ(shown.hasTransparentColour, anyTransparent);
    }
}
