#include "pictures/PictureTable.h"

#include "pictures/PixelTables.h"

#include <algorithm>
#include <vector>

namespace pictures {

// Built from the pixel tables every backend carries: no image decoder is loaded or run before the
// first window shows, and all backends show the same pixels.
Picture decodePicture(std::string_view name)
{
    const PixelTable &table = pixelTable(name);
    // The palette as the image's pixels: opaque colours, and nothing where the transparent one is.
    std::vector<QRgb> shown(static_cast<std::size_t>(table.paletteSize));
    for (int i = 0; i < table.paletteSize; ++i) {
        shown[static_cast<std::size_t>(i)] =
            i == table.transparentIndex ? 0u : 0xff000000u | table.palette[i];
    }

    Picture picture;
    picture.hasTransparentColour = table.hasTransparentColour();
    picture.transparentColour =
        table.hasTransparentColour() ? 0xff000000u | table.transparentColour() : 0u;
    picture.image = QImage(table.width, table.height, QImage::Format_ARGB32_Premultiplied);
    const QRgb *colours = shown.data();
    const unsigned char *index = table.indices;
    for (int y = 0; y < table.height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.image.scanLine(y));
        if (table.bytesPerIndex == 1) {
            for (int x = 0; x < table.width; ++x, ++index) {
                row[x] = colours[*index];
            }
        } else {
            for (int x = 0; x < table.width; ++x, index += 2) {
                row[x] = colours[index[0] | (index[1] << 8)];
            }
        }
    }
    return picture;
}

const std::array<std::string_view, 7> &pictureNames()
{
    static const std::array<std::string_view, 7> names = [] {
        std::array<std::string_view, 7> result;
        std::transform(kPixelTables.begin(), kPixelTables.end(), result.begin(),
                       [](const PixelTable &t) { return t.name; });
        return result;
    }();
    return names;
}

QSize pictureSize(std::string_view name)
{
    const PixelTable &table = pixelTable(name);
    return QSize(table.width, table.height);
}

} // namespace pictures
