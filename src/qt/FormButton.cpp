#include "FormButton.h"

#include <QKeyEvent>

namespace qtbackend {

FormButton::FormButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
    // The style rounds the corners; whatever lies beneath must not show through them.
    setAutoFillBackground(true);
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
