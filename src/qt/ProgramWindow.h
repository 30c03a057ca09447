#pragma once

#include "FormWidget.h"

#include "shell/ShellWindow.h"

namespace qtbackend {

// One of the program's two windows: a form widget that the window logic shows, hides and closes.
class ProgramWindow : public FormWidget, public shell::ShellWindow
{
    Q_OBJECT

public:
    explicit ProgramWindow(toolkit::Form &form, Qt::WindowFlags flags = Qt::WindowFlags());

    void showCentred() override;
    // A window without a position of its own is placed by the window manager.
    void showAtDefaultPlace() override { show(); }
    void hideWindow() override { hide(); }
    void closeWindow() override;

protected:
    // Centred on the work area of the screen the window appears on.
    void moveToCentre();
};

} // namespace qtbackend
