#pragma once

#include "toolkit/Form.h"
#include "toolkit/PixelScale.h"

#include <windows.h>

#include <functional>

namespace win32backend {

// Hands a window's mouse messages to its form in twips, and holds the mouse capture while a
// button is down, so that moves and the release reach the form wherever the pointer is. When
// Windows takes the capture away or cancels the mode, the form's hold ends without a release.
class MouseInput
{
public:
    using Deliver = std::function<void(const std::function<void()> &handler)>;

    MouseInput(toolkit::Form &form, HWND window, toolkit::PixelScale scale, Deliver deliver);

    // Whether the message is one of the mouse's; those are all handled here.
    static bool isMouseMessage(UINT message);
    void onMouse(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_CAPTURECHANGED: lParam is the window that takes the capture.
    void onCaptureChanged(LPARAM lParam);
    void onCancelMode();

private:
    toolkit::Form &m_form;
    HWND m_window;
    toolkit::PixelScale m_scale;
    Deliver m_deliver;
};

} // namespace win32backend
