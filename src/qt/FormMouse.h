#pragma once

#include "toolkit/PixelScale.h"

#include <QMouseEvent>
#include <QWidget>

#include <cstdint>

namespace qtbackend {

// A Qt mouse event as a form takes it: the toolkit's button and shift values, and the pointer in
// twips from the widget's top-left corner.
struct FormMouse
{
    std::int16_t button;
    std::int16_t shift;
    float x;
    float y;
};

// Left, right and middle; a mouse's other buttons do not exist for the form.
std::int16_t formButtons(Qt::MouseButtons buttons);

// The pointer lies on a device pixel; the form reads it on the grid the pictures are drawn on.
FormMouse formMouse(Qt::MouseButtons buttons, const QMouseEvent &event, const QWidget &widget,
                    const toolkit::PixelScale &scale);

} // namespace qtbackend
