#include "MouseRouter.h"

#include "Form.h"

namespace toolkit {

namespace {

bool isOneMouseButton(std::int16_t button)
{
    return button == LeftButton || button == RightButton || button == MiddleButton;
}

void deliver(const MouseHandler &handler, const PictureElement &element, std::int16_t button,
             std::int16_t shift, float x, float y)
{
    if (handler) {
        handler(button, shift, x - element.Left(), y - element.Top());
    }
}

} // namespace

// While a button is down the element that took the press holds the mouse, also while it is
// hidden; hidden, it receives nothing, and nothing else receives the rest of that hold. A press on
// bare ground or on a button holds the mouse for the form itself, which has no handlers.
PictureElement *MouseRouter::target(float x, float y) const
{
    if (m_buttonsHeld == 0) {
        return m_form.elementAt(x, y);
    }
    return m_holder != nullptr && m_holder->Visible() ? m_holder : nullptr;
}

void MouseRouter::mouseDown(std::int16_t button, std::int16_t shift, float x, float y)
{
    if (!isOneMouseButton(button)) {
        return;
    }
    if (m_buttonsHeld == 0) {
        m_holder = m_form.elementAt(x, y);
    }
    m_buttonsHeld = static_cast<std::int16_t>(m_buttonsHeld | button);
    if (PictureElement *element = target(x, y)) {
        deliver(element->MouseDown, *element, button, shift, x, y);
    }
}

void MouseRouter::mouseMove(std::int16_t buttons, std::int16_t shift, float x, float y)
{
    const auto known = static_cast<std::int16_t>(buttons & kAllMouseButtons);
    if (PictureElement *element = target(x, y)) {
        deliver(element->MouseMove, *element, known, shift, x, y);
    }
}

void MouseRouter::mouseUp(std::int16_t button, std::int16_t shift, float x, float y)
{
    if (!isOneMouseButton(button) || (m_buttonsHeld & button) == 0) {
        return;
    }
    PictureElement *element = target(x, y);
    m_buttonsHeld = static_cast<std::int16_t>(m_buttonsHeld & ~button);
    // The mouse is free again before the handler runs, so a handler that throws leaves no holder.
    if (m_buttonsHeld == 0) {
        m_holder = nullptr;
    }
    if (element != nullptr) {
        deliver(element->MouseUp, *element, button, shift, x, y);
    }
}

// The element learns that its hold is over even while hidden: no release will come to end what
// its press began.
void MouseRouter::cancelHold()
{
    if (m_buttonsHeld == 0) {
        return;
    }
    PictureElement *lost = m_holder;
    m_buttonsHeld = 0;
    m_holder = nullptr;
    if (lost != nullptr && lost->HoldLost) {
        lost->HoldLost();
    }
}

void MouseRouter::buttonsDown(std::int16_t buttons)
{
    if ((m_buttonsHeld & ~buttons) != 0) {
        cancelHold();
    }
}

} // namespace toolkit
