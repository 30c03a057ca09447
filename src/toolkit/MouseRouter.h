#pragma once

#include "PictureElement.h"

#include <cstdint>

namespace toolkit {

class Form;

// Mouse button values as the handlers receive them. Other buttons (a mouse's thumb buttons) do
// not exist for the form: their presses and releases are ignored.
enum MouseButton : std::int16_t {
    LeftButton = 1,
    RightButton = 2,
    MiddleButton = 4,
};
inline constexpr std::int16_t kAllMouseButtons = LeftButton | RightButton | MiddleButton;

// The shift state that comes with each mouse event.
enum ShiftKey : std::int16_t {
    ShiftMask = 1,
    CtrlMask = 2,
    AltMask = 4,
};

// Routes a form's mouse events to its elements: a press goes to the topmost visible element under
// the pointer, which then holds the mouse and receives the moves and releases until the last
// button is up, or until the hold is lost.
class MouseRouter
{
public:
    explicit MouseRouter(const Form &form) : m_form(form) {}

    PictureElement *holder() const { return m_holder; }
    bool holds() const { return m_buttonsHeld != 0; }

    void mouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void mouseMove(std::int16_t buttons, std::int16_t shift, float x, float y);
    void mouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    void cancelHold();
    void buttonsDown(std::int16_t buttons);

private:
    PictureElement *target(float x, float y) const;

    const Form &m_form;
    // Null while a press on bare ground holds the mouse.
    PictureElement *m_holder = nullptr;
    std::int16_t m_buttonsHeld = 0;
};

} // namespace toolkit
