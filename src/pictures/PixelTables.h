#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pictures {

// One picture as a table of palette indices, made from the committed picture at build time, so
// that a backend needs no image decoder. Colours are 0xRRGGBB.
struct PixelTable
{
    std::string_view name;
    int width;
    int height;
    const std::uint32_t *palette;
    int paletteSize;
    // One byte per pixel, or two (little-endian) when the palette has more than 256 colours.
    const unsigned char *indices;
    int bytesPerIndex;
    // The palette index whose pixels are not drawn, or -1.
    int transparentIndex;

    int indexAt(int x, int y) const
    {
        const unsigned char *at = indices + (static_cast<long>(y) * width + x) * bytesPerIndex;
        return bytesPerIndex == 1 ? at[0] : at[0] | (at[1] << 8);
    }
    std::uint32_t colourAt(int x, int y) const { return palette[indexAt(x, y)]; }
    bool isTransparentAt(int x, int y) const { return indexAt(x, y) == transparentIndex; }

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

// The table of that name; throws std::invalid_argument for an unknown name.
const PixelTable &pixelTable(std::string_view name);

} // namespace pictures
