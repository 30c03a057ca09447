#include "pictures/PictureTable.h"

#include "pictures/PixelTables.h"

#include <algorithm>
#include <cstdint>

namespace pictures {

// Built from the pixel tables every backend carries: no image decoder is loaded or run before the
// first window shows, and all backends show the same pixels.
Picture decodePicture(std::string_view name)
{
    const PixelTable &table = pixelTable(name);
    Picture picture;
    picture.hasTransparentColour = table.hasTransparentColour();
    picture.transparentColour =
        table.hasTransparentColour() ? 0xff000000u | table.transparentColour() : 0u;
    // Opaque colours, and nothing where the transparent one is; 32-bit rows have no gaps.
    picture.image = QImage(table.width, table.height, QImage::Format_ARGB32_Premultiplied);
    expandPixels(table,
                 paletteValues(
                     table, [](std::uint32_t rgb) { return 0xff000000u | rgb; }, 0u),
                 reinterpret_cast<std::uint32_t *>(picture.image.bits()));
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
