/*
 * Turns a Qt mouse event into what a form takes. Qt's button and modifier flags map bit by bit
 * onto the toolkit's masks, and any flag not tested is dropped. The pointer is measured from the
 * widget using the window's unrounded scene position, scaled to device pixels, rounded, and then
 * converted to twips by the PixelScale.
 */
#include "FormMouse.h"

#include "toolkit/Form.h"

namespace qtbackend {

std::int16_t formButtons(Qt::MouseButtons buttons)
{
    std::int16_t value = 0;
    if (buttons & Qt::LeftButton) {
        value |= toolkit::LeftButton;
    }
    if (buttons & Qt::RightButton) {
        value |= toolkit::RightButton;
    }
    if (buttons & Qt::MiddleButton) {
        value |= toolkit::MiddleButton;
    }
    return value;
}

namespace {

std::int16_t formShift(Qt::KeyboardModifiers modifiers)
{
    std::int16_t value = 0;
    if (modifiers & Qt::ShiftModifier) {
        value |= toolkit::ShiftMask;
    }
    if (modifiers & Qt::ControlModifier) {
        value |= toolkit::CtrlMask;
    }
    if (modifiers & Qt::AltModifier) {
        value |= toolkit::AltMask;
    }
    return value;
}

} // namespace

// Qt rounds a widget's position() to whole logical pixels; the window's own keeps the device
// pixel.
FormMouse formMouse(Qt::MouseButtons buttons, const QMouseEvent &event, const QWidget &widget,
                    const toolkit::PixelScale &scale)
{
    // The widget's offset in its window is whole logical pixels, so subtracting it keeps the
    // fraction the scene position carries.
    const QPointF logical =
        event.scenePosition() - QPointF(widget.mapTo(widget.window(), QPoint(0, 0)));
    // For example, at scale 1.5 a logical 10.4 becomes device 15.6, which is rounded to 16 before
    // pointerTwips takes it.
    return {formButtons(buttons), formShift(event.modifiers()),
            scale.pointerTwips(qRound(logical.x() * scale.scale())),
            scale.pointerTwips(qRound(logical.y() * scale.scale()))};
}

} // namespace qtbackend
