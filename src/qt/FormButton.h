#pragma once

#include <QPushButton>

namespace qtbackend {

// A push button of a form, never the window's default button. Only the left mouse button clicks
// it; a press that it ignores (another button, or any while disabled) passes to the form beneath,
// which lets it reach no element. Enter and Return pass to the form too, which presses the button
// that holds the focus.
class FormButton : public QPushButton
{
    Q_OBJECT

public:
    explicit FormButton(const QString &caption, QWidget *parent);
};

} // namespace qtbackend
