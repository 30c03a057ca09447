/*
 * Turns a palette-indexed pixel table into GDI bitmaps and draws them, scaled or not, into a
 * device context. The constructor builds the colour bitmap, a mask only for tables with a
 * transparent colour, and one memory DC. draw selects each bitmap into that DC in turn and
 * restores the previous selection after each blit. The destructor frees whatever was created.
 */
#include "PictureBitmap.h"

#include "pictures/PixelTables.h"

#include <cstdint>
#include <new>
#include <vector>

namespace win32backend {

namespace {

// A top-down 32-bit bitmap of the table's size, each pixel the 0x00RRGGBB value its palette
// index stands for in colours.
HBITMAP makeBitmap(const pictures::PixelTable &table, const std::vector<std::uint32_t> &colours)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = table.width;
    // A negative height makes the bitmap top-down, so the table's first row is the picture's top
    // row.
    info.bmiHeader.biHeight = -table.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        throw std::bad_alloc();
    }
    pictures::expandPixels(table, colours, static_cast<std::uint32_t *>(bits));
    GdiFlush();
    return bitmap;
}

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xffffff;

} // namespace

PictureBitmap::PictureBitmap(const pictures::PixelTable &table)
    : m_width(table.width), m_height(table.height)
{
    // Transparent pixels are black in the colours and white in the mask, for the two blits.
    m_colours = makeBitmap(table, pictures::paletteValues(
                                      table, [](std::uint32_t rgb) { return rgb; }, kBlack));
    // Without a transparent colour no mask is made, and draw copies the colours straight to the
    // target.
    if (table.hasTransparentColour()) {
        m_mask = makeBitmap(table, pictures::paletteValues(
                                       table, [](std::uint32_t) { return kBlack; }, kWhite));
    }
    m_dc = CreateCompatibleDC(nullptr);
}

PictureBitmap::~PictureBitmap()
{
    if (m_dc != nullptr) {
        DeleteDC(m_dc);
    }
    if (m_colours != nullptr) {
        DeleteObject(m_colours);
    }
    if (m_mask != nullptr) {
        DeleteObject(m_mask);
    }
}

void PictureBitmap::draw(HDC target, int x, int y, int width, int height) const
{
    // COLORONCOLOR makes each target pixel a copy of one source pixel, so a shrunken mask and
    // shrunken colours still line up pixel for pixel.
    SetStretchBltMode(target, COLORONCOLOR);
    const auto blit = [&](HBITMAP bitmap, DWORD operation) {
        const HGDIOBJ previous = SelectObject(m_dc, bitmap);
        // At the same size a plain copy is enough; any other size stretches the whole bitmap into
        // the given rectangle.
        if (width == m_width && height == m_height) {
            BitBlt(target, x, y, width, height, m_dc, 0, 0, operation);
        } else {
            StretchBlt(target, x, y, width, height, m_dc, 0, 0, m_width, m_height, operation);
        }
        SelectObject(m_dc, previous);
    };
    if (m_mask == nullptr) {
        blit(m_colours, SRCCOPY);
        return;
    }
    // A transparent pixel is white in the mask and black in the colours, so the target stays as it
    // was. An opaque pixel is black in the mask: a target of 0x336699 ANDs to 0, then ORing
    // 0xff0000 gives 0xff0000.
    blit(m_mask, SRCAND);
    blit(m_colours, SRCPAINT);
}

} // namespace win32backend
