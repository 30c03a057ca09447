#include "FormButton.h"

namespace qtbackend {

FormButton::FormButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
    // The style rounds the corners; whatever lies beneath must not show through them.
    setAutoFillBackground(true);
}

} // namespace qtbackend
