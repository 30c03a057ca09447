#pragma once

#include "shell/WindowHost.h"

namespace win32backend {

// The program's windows as native top-level windows: the start window with a fixed dialog frame,
// no title bar and no taskbar button; the range window overlapped, at the system's default place.
class Win32WindowHost : public shell::WindowHost
{
public:
    // Twips drawn at the screen's density, or at the one given.
    Win32WindowHost();
    explicit Win32WindowHost(int dotsPerInch);

    std::unique_ptr<shell::ShellWindow>
    createSplashWindow(shell::SplashForm &model, std::function<void()> closeRequested) override;
    std::unique_ptr<shell::ShellWindow>
    createRangeWindow(range::RangeWindow &model, std::function<void()> closeRequested) override;

    // Ends the message loop with status 0.
    void endProgram() override;

private:
    int m_dotsPerInch;
};

} // namespace win32backend
