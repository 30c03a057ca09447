#include "QtWindowHost.h"

#include "ShootingWindow.h"
#include "SplashWindow.h"

#include <utility>

namespace qtbackend {

std::unique_ptr<shell::ShellWindow>
QtWindowHost::createSplashWindow(shell::SplashForm &model, std::function<void()> closeRequested)
{
    auto window = std::make_unique<SplashWindow>(model);
    window->closeRequested = std::move(closeRequested);
    return window;
}

std::unique_ptr<shell::ShellWindow>
QtWindowHost::createRangeWindow(range::RangeWindow &model, std::function<void()> closeRequested)
{
    auto window = std::make_unique<ShootingWindow>(model);
    window->closeRequested = std::move(closeRequested);
    return window;
}

} // namespace qtbackend
