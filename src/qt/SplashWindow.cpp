#include "SplashWindow.h"

#include "TaskbarHint.h"

namespace qtbackend {

// FramelessWindowHint drops title bar and frame; Qt::Tool and the taskbar hint keep the window
// out of the taskbar.
SplashWindow::SplashWindow(shell::SplashForm &model)
    : ProgramWindow(model.form(), Qt::Tool | Qt::FramelessWindowHint), m_model(model)
{
    setFixedSize(size());
}

void SplashWindow::showCentred()
{
    moveToCentre();
    keepOutOfTaskbar(this);
    show();
}

void SplashWindow::hideWindow()
{
    hide();
    // The native window, its backing store and the banner would hold pixels that are never shown
    // again. Should the window be shown after all, they are made anew.
    destroy();
    releasePictures();
}

} // namespace qtbackend
