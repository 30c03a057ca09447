/*
 * Shows the range model's form as a program window and keeps the model by reference.
 */
#include "ShootingWindow.h"

namespace qtbackend {

ShootingWindow::ShootingWindow(range::RangeWindow &model)
    : ProgramWindow(model.form()), m_model(model)
{
}

} // namespace qtbackend
