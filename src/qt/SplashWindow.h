#pragma once

#include "ProgramWindow.h"

#include "shell/SplashForm.h"

namespace qtbackend {

// frmSplash on the screen: no title bar, no frame to resize, no taskbar entry.
class SplashWindow : public ProgramWindow
{
    Q_OBJECT

public:
    explicit SplashWindow(shell::SplashForm &model);

    shell::SplashForm &model() { return m_model; }

    void showCentred() override;
    // Hidden for good: the window stays, but its surface on the display is given back.
    void hideWindow() override;

private:
    shell::SplashForm &m_model;
};

} // namespace qtbackend
