#include "ShootingWindow.h"

#include "qt/PixelGeometry.h"

namespace shell {

ShootingWindow::ShootingWindow(std::unique_ptr<range::RangeWindow> model)
    : FormWidget(model->form()), m_model(std::move(model))
{
    const toolkit::Form &form = m_model->form();
    setWindowTitle(QString::fromStdString(form.caption()));
    resize(qtbackend::toPixels(form.clientWidth()), qtbackend::toPixels(form.clientHeight()));
}

ShootingWindow::~ShootingWindow() = default;

} // namespace shell
