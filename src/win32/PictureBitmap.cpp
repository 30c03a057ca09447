#include "PictureBitmap.h"

#include "pictures/PixelTables.h"

#include <cstdint>
#include <new>

namespace win32backend {

namespace {

// A top-down 32-bit bitmap filled pixel by pixel with 0x00RRGGBB values.
template <typename Pixel> HBITMAP makeBitmap(int width, int height, Pixel pixel)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        throw std::bad_alloc();
    }
    auto *out = static_cast<std::uint32_t *>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            *out++ = pixel(x, y);
        }
    }
    GdiFlush();
    return bitmap;
}

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xffffff;

} // namespace

PictureBitmap::PictureBitmap(const pictures::PixelTable &table)
    : m_width(table.width), m_height(table.height)
{
    m_colours = makeBitmap(m_width, m_height, [&table](int x, int y) {
        return table.isTransparentAt(x, y) ? kBlack : table.colourAt(x, y);
    });
    if (table.hasTransparentColour()) {
        m_mask = makeBitmap(m_width, m_height, [&table](int x, int y) {
            return table.isTransparentAt(x, y) ? kWhite : kBlack;
        });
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
    SetStretchBltMode(target, COLORONCOLOR);
    const auto blit = [&](HBITMAP bitmap, DWORD operation) {
        const HGDIOBJ previous = SelectObject(m_dc, bitmap);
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
    blit(m_mask, SRCAND);
    blit(m_colours, SRCPAINT);
}

} // namespace win32backend
