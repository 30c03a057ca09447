#include "PictureLibrary.h"

#include "Page.h"

#include "pictures/PixelTables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace webbackend {

namespace {

std::vector<unsigned char> rgbaPixels(const pictures::PixelTable &table)
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(table.width) * table.height * 4);
    std::size_t at = 0;
    for (int y = 0; y < table.height; ++y) {
        for (int x = 0; x < table.width; ++x) {
            const std::uint32_t colour = table.colourAt(x, y);
            rgba[at++] = static_cast<unsigned char>(colour >> 16);
            rgba[at++] = static_cast<unsigned char>(colour >> 8);
            rgba[at++] = static_cast<unsigned char>(colour);
            rgba[at++] = table.isTransparentAt(x, y) ? 0 : 255;
        }
    }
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
    page::definePicture(id, rgbaPixels(table).data(), table.width, table.height);
    m_defined.push_back(name);
    return id;
}

} // namespace webbackend
