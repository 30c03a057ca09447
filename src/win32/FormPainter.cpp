/*
 * Converts twip rectangles to device rectangles and draws a form with GDI. The constructor loads
 * each distinct picture once, keyed by name. draw fills the area with the button face, stamps the
 * overlapping visible pictures in the form's order, then covers button rectangles. paint draws
 * through the back buffer and copies only the area to the screen; print draws straight into the
 * caller's context.
 */
#include "FormPainter.h"

#include "pictures/PixelTables.h"

#include <algorithm>

namespace win32backend {

RECT devicePixels(const toolkit::PixelScale &scale, const toolkit::TwipRect &rect)
{
    const toolkit::PixelSpan x = scale.span(rect.left, rect.width);
    const toolkit::PixelSpan y = scale.span(rect.top, rect.height);
    return {x.first, y.first, x.last, y.last};
}

FormPainter::FormPainter(const toolkit::Form &form, toolkit::PixelScale scale)
    : m_form(form), m_scale(scale)
{
    for (const auto &element : m_form.pictures()) {
        if (!m_pictures.contains(element->picture())) {
            m_pictures.emplace(element->picture(), std::make_unique<PictureBitmap>(
                                                       pictures::pixelTable(element->picture())));
        }
    }
}

void FormPainter::paint(HWND window, HDC target, const RECT &area)
{
    if (IsRectEmpty(&area)) {
        return;
    }
    RECT client = {};
    GetClientRect(window, &client);
    // Taking the larger of the two on each side guarantees that the area, drawn at its own
    // coordinates, fits in the buffer.
    m_buffer.reserve(window, std::max<LONG>(client.right, area.right),
                     std::max<LONG>(client.bottom, area.bottom));
    draw(m_buffer.dc(), area);
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top,
           m_buffer.dc(), area.left, area.top, SRCCOPY);
}

void FormPainter::print(HDC target, const RECT &client)
{
    RECT shown = client;
    RECT clip;
    const int clipped = GetClipBox(target, &clip);
    // NULLREGION means nothing shows. ERROR leaves the whole client area to be drawn. Otherwise
    // only the overlap with the clip box is drawn, and nothing if there is none.
    if (clipped == NULLREGION || (clipped != ERROR && !IntersectRect(&shown, &client, &clip))) {
        return;
    }
    draw(target, shown);
}

void FormPainter::draw(HDC dc, const RECT &area) const
{
    const int saved = SaveDC(dc);
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &area, face);
    // Clipping after the fill keeps pictures that reach beyond the area from drawing outside it.
    // RestoreDC undoes the clip for the caller.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    RECT overlap;
    for (const auto &element : m_form.pictures()) {
        const RECT place = devicePixels(m_scale, element->rect());
        if (element->Visible() && IntersectRect(&overlap, &place, &area)) {
            m_pictures.at(element->picture())
                ->draw(dc, place.left, place.top, place.right - place.left,
                       place.bottom - place.top);
        }
    }
    // A themed button asks its parent for what lies beneath its rounded corners.
    for (const auto &button : m_form.buttons()) {
        const RECT place = devicePixels(m_scale, button->rect());
        if (button->Visible() && IntersectRect(&overlap, &place, &area)) {
            FillRect(dc, &overlap, face);
        }
    }
    RestoreDC(dc, saved);
}

} // namespace win32backend
