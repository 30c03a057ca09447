#include "FormButton.h"

#include <QKeyEvent>

namespace qtbackend {

FormButton::FormButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
    // The style rounds the corners; whatever lies beneath must not show through them.
    setAutoFillBackground(true);
    // The button lies above every picture element: a press of any mouse button on it, its moves
    // and its release stay with it, also those it ignores (other buttons, or while disabled).
    setAttribute(Qt::WA_NoMousePropagation);
}

void FormButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace qtbackend
