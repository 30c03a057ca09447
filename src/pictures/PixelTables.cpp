/*
 * Finds a picture's pixel table by name and expands its palette indices, stored either as one byte
 * per pixel or as a nibble code, into one 32-bit value per pixel. NibbleReader decodes the nibble
 * stream. ExpandedTable runs expandPixels with an identity mapping, so it keeps the raw indices
 * instead of colours.
 */
#include "pictures/PixelTables.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace pictures {

namespace {

// Reads nibble-coded indices one after the other.
struct NibbleReader
{
    const unsigned char *codes;
    // Counts nibbles, not bytes: nibble n lies in byte n >> 1, in its low half when n is even.
    long next = 0;

    int take()
    {
        const int byte = codes[next >> 1];
        // For a byte 0x3A, an even position yields 0xA and an odd one yields 3.
        const int nibble = (next & 1) != 0 ? byte >> 4 : byte & 0x0f;
        ++next;
        return nibble;
    }
    int index()
    {
        // Nibble 15 escapes to a 12-bit index in the next three nibbles, lowest first: 15, 2, 1, 0
        // gives 2 | 1 << 4 | 0 << 8 = 18, so indices reach 4095.
        const int first = take();
        if (first != 15) {
            return first;
        }
        const int low = take();
        const int middle = take();
        return low | middle << 4 | take() << 8;
    }
};

} // namespace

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
    // The product is widened to long before multiplying, so a large width times height is not
    // formed in int.
    const long pixels = static_cast<long>(table.width) * table.height;
    if (table.coding == IndexCoding::Bytes) {
        const unsigned char *index = table.indices;
        for (long i = 0; i < pixels; ++i) {
            out[i] = value[index[i]];
        }
    } else {
        NibbleReader reader{table.indices};
        for (long i = 0; i < pixels; ++i) {
            out[i] = value[reader.index()];
        }
    }
}

ExpandedTable::ExpandedTable(const PixelTable &table)
    : table(table), width(table.width), height(table.height),
      indices(static_cast<std::size_t>(table.width) * table.height)
{
    // Every index stands for itself; an index beyond the palette would still be read.
    std::vector<std::uint32_t> identity(4096);
    // 4096 entries cover every index either coding can express: 0 to 255 for bytes, 0 to 4095 for
    // nibbles.
    std::iota(identity.begin(), identity.end(), 0u);
    expandPixels(table, identity, indices.data());
}

} // namespace pictures
