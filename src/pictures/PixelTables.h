#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pictures {

// How a table's palette indices are stored, pixel after pixel, row after row.
enum class IndexCoding {
    // One byte per pixel: pictures of up to 256 colours.
    Bytes,
    // Four bits per pixel, the low half of each byte first: 0 to 14 are that palette index, 15 is
    // followed by three more nibbles holding the index, lowest first. The writer puts the most
    // frequent colours first, so the large target's grain mostly takes one nibble.
    Nibbles,
};

// One picture as a table of palette indices, made from the committed picture at build time, so
// that a backend needs no image decoder. Colours are 0xRRGGBB.
struct PixelTable
{
    std::string_view name;
    int width;
    int height;
    const std::uint32_t *palette;
    int paletteSize;
    const unsigned char *indices;
    IndexCoding coding;
    // The palette index whose pixels are not drawn, or -1.
    int transparentIndex;

    bool hasTransparentColour() const { return transparentIndex >= 0; }
    std::uint32_t transparentColour() const
    {
        return hasTransparentColour() ? palette[transparentIndex] : 0;
    }
};

extern const std::array<PixelTable, 7> kPixelTables;

// What a backend draws for each palette entry: the entry's 0xRRGGBB colour as convert makes it
// the backend's pixel, and transparent for the transparent entry.
template <typename Convert>
std::vector<std::uint32_t> paletteValues(const PixelTable &table, Convert convert,
                                         std::uint32_t transparent)
{
    std::vector<std::uint32_t> values(static_cast<std::size_t>(table.paletteSize));
    for (int i = 0; i < table.paletteSize; ++i) {
        values[static_cast<std::size_t>(i)] =
            i == table.transparentIndex ? transparent : convert(table.palette[i]);
    }
    return values;
}

// Writes width x height pixels, row after row and without gaps, to out: each the value that
// values gives its palette index. One pass over the table, as every backend makes its pictures.
void expandPixels(const PixelTable &table, const std::vector<std::uint32_t> &values,
                  std::uint32_t *out);

// A table's palette indices expanded once, for reading single pixels.
struct ExpandedTable
{
    explicit ExpandedTable(const PixelTable &table);

    int indexAt(int x, int y) const
    {
        return static_cast<int>(indices[static_cast<std::size_t>(y) * width + x]);
    }
    std::uint32_t colourAt(int x, int y) const { return table.palette[indexAt(x, y)]; }
    bool isTransparentAt(int x, int y) const { return indexAt(x, y) == table.transparentIndex; }

    const PixelTable &table;
    int width;
    int height;
    std::vector<std::uint32_t> indices;
};

// The table of that name; throws std::invalid_argument for an unknown name.
const PixelTable &pixelTable(std::string_view name);

} // namespace pictures
