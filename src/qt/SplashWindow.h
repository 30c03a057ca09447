#pragma once

#include "FormWidget.h"

#include "shell/ShellWindow.h"
#include "shell/SplashForm.h"

namespace qtbackend {

// frmSplash on the screen: no title bar, no frame to resize, no taskbar entry.
class SplashWindow : public FormWidget, public shell::ShellWindow
{
    Q_OBJECT

public:
    explicit SplashWindow(shell::SplashForm &model);
    ~SplashWindow() override;

    shell::SplashForm &model() { return m_model; }

    // Centred on the screen that the window appears on.
    void showCentred() override;
    void showAtDefaultPlace() override { show(); }
    // Hidden for good: the window stays, but its surface on the display is given back.
    void hideWindow() override;
    void closeWindow() override;

private:
    shell::SplashForm &m_model;
};

} // namespace qtbackend
