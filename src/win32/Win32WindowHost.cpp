#include "Win32WindowHost.h"

#include "FormWindow.h"

#include "range/RangeWindow.h"
#include "shell/SplashForm.h"

#include <utility>

namespace win32backend {

namespace {

// A popup with only the dialog frame: no caption, no system menu, cannot be resized. Owned by a
// hidden window and a tool window, it gets no taskbar button; owned, it is also a dialog to a
// window manager, which then gives it the focus as it appears (an ordinary window kept out of
// the taskbar would not get it).
constexpr WindowFrame kSplashFrame = {WS_POPUP | WS_DLGFRAME | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                                      true};
constexpr WindowFrame kRangeFrame = {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, false};

std::unique_ptr<shell::ShellWindow> makeWindow(toolkit::Form &form, WindowFrame frame,
                                               int dotsPerInch,
                                               std::function<void()> closeRequested)
{
    auto window = std::make_unique<FormWindow>(form, frame, dotsPerInch);
    window->closeRequested = std::move(closeRequested);
    return window;
}

} // namespace

Win32WindowHost::Win32WindowHost() : m_dotsPerInch(screenDotsPerInch()) {}

Win32WindowHost::Win32WindowHost(int dotsPerInch) : m_dotsPerInch(dotsPerInch) {}

std::unique_ptr<shell::ShellWindow>
Win32WindowHost::createSplashWindow(shell::SplashForm &model, std::function<void()> closeRequested)
{
    return makeWindow(model.form(), kSplashFrame, m_dotsPerInch, std::move(closeRequested));
}

std::unique_ptr<shell::ShellWindow>
Win32WindowHost::createRangeWindow(range::RangeWindow &model, std::function<void()> closeRequested)
{
    return makeWindow(model.form(), kRangeFrame, m_dotsPerInch, std::move(closeRequested));
}

void Win32WindowHost::endProgram()
{
    PostQuitMessage(0);
}

} // namespace win32backend
