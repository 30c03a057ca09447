#pragma once

#include <windows.h>

namespace pictures {
struct PixelTable;
}

namespace win32backend {

// One picture as GDI bitmaps: the colours, with transparent pixels black, and, if the picture
// has a transparent colour, a mask that is white exactly there. ANDing the mask and then ORing
// the colours leaves transparent pixels undrawn.
class PictureBitmap
{
public:
    explicit PictureBitmap(const pictures::PixelTable &table);
    ~PictureBitmap();

    PictureBitmap(const PictureBitmap &) = delete;
    PictureBitmap &operator=(const PictureBitmap &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Draws the picture with its top-left corner at (x, y), scaled to width × height pixels.
    void draw(HDC target, int x, int y, int width, int height) const;

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_colours = nullptr;
    HBITMAP m_mask = nullptr;
};

} // namespace win32backend
