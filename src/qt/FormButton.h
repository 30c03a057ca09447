#pragma once

#include <QPushButton>

namespace qtbackend {

// A push button of a form. Besides Space, Enter and Return press it while it has the focus,
// though it is never the window's default button. Only the left mouse button clicks it; no press
// on it reaches what lies beneath.
class FormButton : public QPushButton
{
    Q_OBJECT

public:
    explicit FormButton(const QString &caption, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace qtbackend
