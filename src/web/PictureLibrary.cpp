#include "PictureLibrary.h"

#include "Page.h"

#include "pictures/PixelTables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace webbackend {

namespace {

// RGBA bytes as the canvas takes them: on this little-endian machine one word is A B G R from the
// top byte down.
std::vector<std::uint32_t> rgbaPixels(const pictures::PixelTable &table)
{
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(table.width) * table.height);
    const auto opaque = [](std::uint32_t rgb) {
        return 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
    };
    pictures::expandPixels(table, pictures::paletteValues(table, opaque, 0u), rgba.data());
    return rgba;
}

} // namespace

int PictureLibrary::pictureId(const std::string &name)
{
    const auto found = std::find(m_defined.begin(), m_defined.end(), name);
    if (found != m_defined.end()) {
        return static_cast<int>(found - m_defined.begin());
    }
    const pictures::PixelTable &table = pictures::pixelTable(name);
    const int id = static_cast<int>(m_defined.size());
    const std::vector<std::uint32_t> rgba = rgbaPixels(table);
    page::definePicture(id, reinterpret_cast<const unsigned char *>(rgba.data()), table.width,
                        table.height);
    m_defined.push_back(name);
    return id;
}

} // namespace webbackend
