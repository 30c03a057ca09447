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

} // namespace pictures
