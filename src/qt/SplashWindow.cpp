#include "SplashWindow.h"

#include "TaskbarHint.h"

#include <QScreen>

namespace qtbackend {

// FramelessWindowHint drops title bar and frame; Qt::Tool and the taskbar hint keep the window
// out of the taskbar.
SplashWindow::SplashWindow(shell::SplashForm &model)
    : FormWidget(model.form(), nullptr, Qt::Tool | Qt::FramelessWindowHint), m_model(model)
{
    setFixedSize(size());
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::showCentred()
{
    const QRect area = screen()->availableGeometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    qtbackend::keepOutOfTaskbar(this);
    show();
}

void SplashWindow::hideWindow()
{
    hide();
    // The native window and its backing store would hold a full window of pixels that is never
    // shown again. Should the window be shown after all, Qt creates them anew.
    destroy();
}

void SplashWindow::closeWindow()
{
    closeRequested = nullptr;
    hide();
}

} // namespace qtbackend
