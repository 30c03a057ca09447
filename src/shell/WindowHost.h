#pragma once

#include "ShellWindow.h"

#include <functional>
#include <memory>

namespace range {
class RangeWindow;
}

namespace shell {

class SplashForm;

// What a backend offers the program's window logic: it makes the two windows and ends the
// program. A window raises closeRequested before it closes, whatever the cause; the close is
// never refused. The models outlive the windows made for them.
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    virtual std::unique_ptr<ShellWindow>
    createSplashWindow(SplashForm &model, std::function<void()> closeRequested) = 0;
    virtual std::unique_ptr<ShellWindow>
    createRangeWindow(range::RangeWindow &model, std::function<void()> closeRequested) = 0;

    // No window is left: the event loop ends with status 0.
    virtual void endProgram() = 0;
};

} // namespace shell
