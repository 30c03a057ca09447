#pragma once

#include "ButtonControls.h"
#include "FormPainter.h"
#include "HiddenOwner.h"
#include "MouseInput.h"
#include "ScreenMetrics.h"

#include "shell/ShellWindow.h"
#include "toolkit/Form.h"
#include "toolkit/PixelScale.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace win32backend {

// How a form's window looks and where it first appears.
struct WindowFrame
{
    DWORD style;
    DWORD exStyle;
    // Owned by a hidden window of its own, which keeps it out of the taskbar.
    bool hiddenOwner;
};

// Shows one toolkit::Form in a top-level window of its own class: the window procedure hands
// painting, the mouse and the buttons to their parts and shows what the form reports changed.
// The procedure reaches this object through the window's user data.
class FormWindow : public shell::ShellWindow
{
public:
    FormWindow(toolkit::Form &form, WindowFrame frame, int dotsPerInch = screenDotsPerInch());
    ~FormWindow() override;

    FormWindow(const FormWindow &) = delete;
    FormWindow &operator=(const FormWindow &) = delete;

    HWND handle() const { return m_window; }
    HWND owner() const { return m_owner ? m_owner->handle() : nullptr; }
    // Whether a top-level window is one of ours, for the dialog manager in the message loop.
    static bool isFormWindow(HWND window);
    toolkit::Form &form() const { return m_form; }

    // Raised by every close request of the window before it closes; the close is never refused.
    std::function<void()> closeRequested;

    void showCentred() override;
    void showAtDefaultPlace() override;
    void hideWindow() override;
    void closeWindow() override;

    // Invalidates what the form reports changed, and shows the focus and the buttons anew.
    void showChanges();

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

private:
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onCreate();
    void onPaint();
    void onActivate(WPARAM wParam);
    void onClose();
    void show(int command);
    void destroyWindows();
    void deliver(const std::function<void()> &handler);

    toolkit::Form &m_form;
    WindowFrame m_frame;
    int m_dpi;
    toolkit::PixelScale m_scale;
    HWND m_window = nullptr;
    std::unique_ptr<HiddenOwner> m_owner;
    std::unique_ptr<FormPainter> m_painter;
    std::unique_ptr<ButtonControls> m_buttons;
    std::unique_ptr<MouseInput> m_mouse;
    bool m_shownOnce = false;
    // Set once the program destroys the window itself.
    bool m_destroying = false;
};

} // namespace win32backend
