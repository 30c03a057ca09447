/*
 * Keeps an element's visibility and position and tells its change sink, when one is set, which
 * area changed: showing or hiding reports the rectangle once, and moving a visible element reports
 * where it was and where it is.
 */
#include "PictureElement.h"

#include "ChangeSink.h"
#include "CheckedArithmetic.h"

#include <utility>

namespace toolkit {

PictureElement::PictureElement(std::string name, std::string picture, float left, float top,
                               float width, float height, bool visible)
    : m_name(std::move(name)), m_picture(std::move(picture)), m_rect{left, top, width, height},
      m_visible(visible)
{
}

void PictureElement::setVisible(bool visible)
{
    if (m_visible == visible) {
        return;
    }
    m_visible = visible;
    reportArea();
}

void PictureElement::Move(float left, double top)
{
    const float newTop = checked::toSingle(top);
    if (left == m_rect.left && newTop == m_rect.top) {
        return;
    }
    // The old area is reported before the fields change, so the sink gets where the element was;
    // moving a hidden element reports nothing.
    if (m_visible) {
        reportArea();
    }
    m_rect.left = left;
    m_rect.top = newTop;
    if (m_visible) {
        reportArea();
    }
}

void PictureElement::reportArea() const
{
    if (m_sink != nullptr) {
        m_sink->areaChanged(m_rect);
    }
}

} // namespace toolkit
