#include "pictures/PixelTables.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pictures {

const PixelTable &pixelTable(std::string_view name)
{
    const auto it = std::find_if(kPixelTables.begin(), kPixelTables.end(),
                                 [name](const PixelTable &t) { return t.name == name; });
    if (it == kPixelTables.end()) {
        throw std::invalid_argument("unknown picture: " + std::string(name));
    }
    return *it;
}

void expandPixels(const PixelTable &table, const std::vector<std::uint32_t> &values,
                  std::uint32_t *out)
{
    const std::uint32_t *value = values.data();
    const unsigned char *index = table.indices;
    const long pixels = static_cast<long>(table.width) * table.height;
    if (table.bytesPerIndex == 1) {
        for (long i = 0; i < pixels; ++i) {
            out[i] = value[index[i]];
        }
    } else {
        for (long i = 0; i < pixels; ++i) {
            out[i] = value[index[2 * i] | (index[2 * i + 1] << 8)];
        }
    }
}

} // namespace pictures
