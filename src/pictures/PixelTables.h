#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The table of that name; throws std::invalid_argument for an unknown name.
const PixelTable &pixelTable(std::string_view name);

} // namespace pictures
