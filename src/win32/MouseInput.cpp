#include "MouseInput.h"

#include <windowsx.h>

#include <utility>

namespace win32backend {

namespace {

std::int16_t heldButtons(WPARAM keys)
{
    std::int16_t value = 0;
    if (keys & MK_LBUTTON) {
        value |= toolkit::LeftButton;
    }
    if (keys & MK_RBUTTON) {
        value |= toolkit::RightButton;
    }
    if (keys & MK_MBUTTON) {
        value |= toolkit::MiddleButton;
    }
    return value;
}

std::int16_t shiftState(WPARAM keys)
{
    std::int16_t value = 0;
    if (keys & MK_SHIFT) {
        value |= toolkit::ShiftMask;
    }
    if (keys & MK_CONTROL) {
        value |= toolkit::CtrlMask;
    }
    if (GetKeyState(VK_MENU) < 0) {
        value |= toolkit::AltMask;
    }
    return value;
}

std::int16_t buttonOf(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return toolkit::LeftButton;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return toolkit::RightButton;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return toolkit::MiddleButton;
    default:
        return 0;
    }
}

} // namespace

MouseInput::MouseInput(toolkit::Form &form, HWND window, toolkit::PixelScale scale, Deliver deliver)
    : m_form(form), m_window(window), m_scale(scale), m_deliver(std::move(deliver))
{
}

bool MouseInput::isMouseMessage(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return true;
    default:
        // The thumb buttons (WM_XBUTTON...) do not exist for the form.
        return false;
    }
}

void MouseInput::onMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    const float x = m_scale.pointerTwips(GET_X_LPARAM(lParam));
    const float y = m_scale.pointerTwips(GET_Y_LPARAM(lParam));
    const std::int16_t shift = shiftState(wParam);
    const std::int16_t button = buttonOf(message);
    // Each message goes with the buttons Windows reports down, so that the form ends a hold whose
    // release was lost.
    const std::int16_t down = heldButtons(wParam);
    if (message == WM_MOUSEMOVE) {
        m_deliver([&] { m_form.reportMove(down, shift, x, y); });
        // No button is down: whatever capture is left is one whose release never came.
        if (down == 0 && GetCapture() == m_window) {
            ReleaseCapture();
        }
        return;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        // Moves and the release come here while any button is held, wherever the pointer is.
        if (GetCapture() != m_window) {
            SetCapture(m_window);
        }
        m_deliver([&] { m_form.reportPress(button, down, shift, x, y); });
        return;
    }
    m_deliver([&] { m_form.reportRelease(button, down, shift, x, y); });
    // Only now: releasing the capture cancels whatever hold is left, and this release has been
    // delivered.
    if (down == 0 && GetCapture() == m_window) {
        ReleaseCapture();
    }
}

void MouseInput::onCaptureChanged(LPARAM lParam)
{
    if (reinterpret_cast<HWND>(lParam) != m_window) {
        m_deliver([this] { m_form.cancelHold(); });
    }
}

void MouseInput::onCancelMode()
{
    m_deliver([this] { m_form.cancelHold(); });
    if (GetCapture() == m_window) {
        ReleaseCapture();
    }
}

} // namespace win32backend
