#pragma once

#include <windows.h>

namespace win32backend {

// The off-screen bitmap a window paints into before it copies the result to the screen, so that
// stacked pictures never flicker. It grows to the largest client area the window has had.
class BackBuffer
{
public:
    BackBuffer() = default;
    ~BackBuffer();

    BackBuffer(const BackBuffer &) = delete;
    BackBuffer &operator=(const BackBuffer &) = delete;

    // At least width × height pixels, compatible with the window's screen.
    void reserve(HWND window, int width, int height);
    HDC dc() const { return m_dc; }
    // A hidden window needs no buffer; the next reserve makes one again.
    void release();

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    SIZE m_size = {0, 0};
};

} // namespace win32backend
