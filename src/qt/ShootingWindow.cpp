#include "ShootingWindow.h"

#include <QScreen>

namespace qtbackend {

ShootingWindow::ShootingWindow(range::RangeWindow &model) : FormWidget(model.form()), m_model(model)
{
}

ShootingWindow::~ShootingWindow() = default;

void ShootingWindow::showCentred()
{
    const QRect area = screen()->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    show();
}

void ShootingWindow::closeWindow()
{
    // Closed from inside its own close event: the request must not come round again.
    closeRequested = nullptr;
    hide();
}

} // namespace qtbackend
