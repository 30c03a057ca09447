#pragma once

#include "FormWidget.h"

#include "range/RangeWindow.h"
#include "shell/ShellWindow.h"

namespace qtbackend {

// frmShooting on the screen: a normal, sizable top-level window in the taskbar. Resizing it lays
// nothing out again.
class ShootingWindow : public FormWidget, public shell::ShellWindow
{
    Q_OBJECT

public:
    explicit ShootingWindow(range::RangeWindow &model);
    ~ShootingWindow() override;

    range::RangeWindow &model() { return m_model; }

    void showCentred() override;
    // A window without a position of its own is placed by the window manager.
    void showAtDefaultPlace() override { show(); }
    void hideWindow() override { hide(); }
    void closeWindow() override;

private:
    range::RangeWindow &m_model;
};

} // namespace qtbackend
