#include "ProgramWindow.h"

#include <QScreen>

namespace qtbackend {

ProgramWindow::ProgramWindow(toolkit::Form &form, Qt::WindowFlags flags)
    : FormWidget(form, nullptr, flags)
{
}

void ProgramWindow::moveToCentre()
{
    const QRect area = screen()->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void ProgramWindow::showCentred()
{
    moveToCentre();
    show();
}

void ProgramWindow::closeWindow()
{
    // Closed from inside its own close event: the request must not come round again.
    closeRequested = nullptr;
    hide();
}

} // namespace qtbackend
