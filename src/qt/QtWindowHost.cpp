/*
 * Builds the shell's splash and range windows. Each factory creates its Qt window over the given
 * model, installs the close handler and hands the window back as a ShellWindow that the caller
 * owns.
 */
#include "QtWindowHost.h"

#include "ShootingWindow.h"
#include "SplashWindow.h"

#include <utility>

namespace qtbackend {

namespace {

template <typename Window, typename Model>
std::unique_ptr<shell::ShellWindow> makeWindow(Model &model, std::function<void()> closeRequested)
{
    auto window = std::make_unique<Window>(model);
    window->closeRequested = std::move(closeRequested);
    // The unique_ptr converts to its shell::ShellWindow base, which Window must derive from.
    return window;
}

} // namespace

std::unique_ptr<shell::ShellWindow>
QtWindowHost::createSplashWindow(shell::SplashForm &model, std::function<void()> closeRequested)
{
    return makeWindow<SplashWindow>(model, std::move(closeRequested));
}

std::unique_ptr<shell::ShellWindow>
QtWindowHost::createRangeWindow(range::RangeWindow &model, std::function<void()> closeRequested)
{
    return makeWindow<ShootingWindow>(model, std::move(closeRequested));
}

} // namespace qtbackend
