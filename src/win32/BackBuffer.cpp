/*
 * Keeps one memory device context with a screen-compatible bitmap selected into it. The bitmap
 * grows on demand, and the context's original bitmap is restored before the context is deleted.
 */
#include "BackBuffer.h"

#include <algorithm>
#include <stdexcept>

namespace win32backend {

BackBuffer::~BackBuffer()
{
    release();
}

void BackBuffer::reserve(HWND window, int width, int height)
{
    if (m_dc != nullptr && width <= m_size.cx && height <= m_size.cy) {
        return;
    }
    // Each side grows to the larger of old and new, so an 800×300 buffer asked for 600×400 becomes
    // 800×400. It never shrinks.
    const SIZE wanted = {std::max<LONG>(width, m_size.cx), std::max<LONG>(height, m_size.cy)};
    const HDC screen = GetDC(window);
    if (m_dc == nullptr) {
        m_dc = CreateCompatibleDC(screen);
    }
    HBITMAP bitmap = CreateCompatibleBitmap(screen, wanted.cx, wanted.cy);
    ReleaseDC(window, screen);
    if (m_dc == nullptr || bitmap == nullptr) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        throw std::runtime_error("out of memory for the window's buffer");
    }
    const HGDIOBJ previous = SelectObject(m_dc, bitmap);
    if (m_bitmap != nullptr) {
        DeleteObject(m_bitmap);
    } else {
        // Only the first selection displaces the context's own bitmap, which release must select
        // back before DeleteDC.
        m_previous = previous;
    }
    m_bitmap = bitmap;
    m_size = wanted;
}

void BackBuffer::release()
{
    if (m_dc != nullptr) {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
    if (m_bitmap != nullptr) {
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }
    m_size = {0, 0};
}

} // namespace win32backend
