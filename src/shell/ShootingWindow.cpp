/*
 * Wraps the range window's form in a widget that owns its model.
 */
#include "ShootingWindow.h"

namespace shell {

ShootingWindow::ShootingWindow(std::unique_ptr<range::RangeWindow> model)
    : FormWidget(model->form()), m_model(std::move(model))
{
}

ShootingWindow::~ShootingWindow() = default;

} // namespace shell
