#pragma once

#include "qt/FormWidget.h"
#include "range/RangeWindow.h"

#include <memory>

namespace shell {

// frmShooting on the screen: a normal, sizable top-level window in the taskbar. Resizing it lays
// nothing out again.
class ShootingWindow : public qtbackend::FormWidget
{
    Q_OBJECT

public:
    explicit ShootingWindow(std::unique_ptr<range::RangeWindow> model);
    ~ShootingWindow() override;

    range::RangeWindow &model() { return *m_model; }

private:
    std::unique_ptr<range::RangeWindow> m_model;
};

} // namespace shell
