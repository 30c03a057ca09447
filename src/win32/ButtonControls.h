#pragma once

#include "toolkit/Form.h"
#include "toolkit/PixelScale.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace win32backend {

// A form's push buttons as BUTTON controls of its window, made in tab order, which is the order
// the dialog manager tabs through. The keyboard focus lives in the form: the controls show it and
// tell the form where Windows moved it (a click, Tab).
class ButtonControls
{
public:
    using Deliver = std::function<void(const std::function<void()> &handler)>;

    ButtonControls(toolkit::Form &form, HWND parent, const toolkit::PixelScale &scale,
                   int dotsPerInch, Deliver deliver);
    ~ButtonControls();

    ButtonControls(const ButtonControls &) = delete;
    ButtonControls &operator=(const ButtonControls &) = delete;

    // The control that shows the form's focus: a button's, or the window itself.
    HWND focusWindow() const;
    // Puts the Windows focus where the form has it, if the focus is in this window at all:
    // moving it into an inactive window would activate that window.
    void showFocus() const;
    // Shows the buttons' Enabled anew.
    void showEnabled() const;

    // WM_COMMAND from a control, or IDOK from the dialog manager for Enter.
    void onCommand(WPARAM wParam);

private:
    struct Control
    {
        toolkit::PushButton *model;
        HWND window;
        HFONT font;
    };

    static LRESULT CALLBACK controlProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR id, DWORD_PTR data);

    toolkit::Form &m_form;
    HWND m_parent;
    Deliver m_deliver;
    std::vector<Control> m_controls;
};

} // namespace win32backend
