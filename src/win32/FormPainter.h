#pragma once

#include "BackBuffer.h"
#include "PictureBitmap.h"

#include "toolkit/Form.h"
#include "toolkit/PixelScale.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>

namespace win32backend {

// Where a rectangle in twips lies on the device: its corner and its size each rounded, as every
// element is drawn and every button placed.
RECT devicePixels(const toolkit::PixelScale &scale, const toolkit::TwipRect &rect);

// Paints a form's client area: the background, the picture elements bottom to top with their
// transparent pixels left undrawn, each stretched to the device pixels it covers, and the buttons'
// rectangles in the button face, as nothing beneath a button shows through its corners.
class FormPainter
{
public:
    FormPainter(const toolkit::Form &form, toolkit::PixelScale scale);

    // Paints the area through the back buffer onto the target, which shows the client area.
    void paint(HWND window, HDC target, const RECT &area);
    // Paints what the target's clip box holds of the client area straight into the target, a
    // device context of the caller's: for a themed button's corners, or a picture of the window.
    void print(HDC target, const RECT &client);
    void releaseBuffer() { m_buffer.release(); }

private:
    void draw(HDC dc, const RECT &area) const;

    const toolkit::Form &m_form;
    toolkit::PixelScale m_scale;
    std::map<std::string, std::unique_ptr<PictureBitmap>> m_pictures;
    BackBuffer m_buffer;
};

} // namespace win32backend
