#pragma once

namespace shell {

// One of the program's windows as a backend puts it on the screen.
class ShellWindow
{
public:
    virtual ~ShellWindow() = default;

    // Centred on the work area of the screen it appears on.
    virtual void showCentred() = 0;
    // Where the window system places a new window; shown again, it stays where it was.
    virtual void showAtDefaultPlace() = 0;
    // The window keeps existing, with its elements and state.
    virtual void hideWindow() = 0;
    // Destroys the window on the screen without raising its close request again.
    virtual void closeWindow() = 0;
};

} // namespace shell
