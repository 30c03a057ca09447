/*
 * Creates a hidden, zero-sized popup owner window, registering its class on first use, and passes
 * its close requests to the callback it was given. Every other message gets the system's default
 * handling. The procedure finds this object through the window's user data, which destroy clears
 * before destroying the window.
 */
#include "HiddenOwner.h"

#include "WindowClass.h"

#include <stdexcept>
#include <utility>

namespace win32backend {

namespace {

constexpr wchar_t kClassName[] = L"MiratorOwner";

} // namespace

HiddenOwner::HiddenOwner(std::function<void()> closeRequested)
    : m_closeRequested(std::move(closeRequested))
{
    registerWindowClass(kClassName, windowProcedure);
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_window == nullptr) {
        throw std::runtime_error("the owner window cannot be created");
    }
    // Until this runs, messages reach the procedure with no user data and get the default
    // handling.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HiddenOwner::~HiddenOwner()
{
    destroy();
}

void HiddenOwner::destroy()
{
    if (m_window != nullptr) {
        // Clearing m_window first turns a second call, such as the destructor's after an explicit
        // destroy, into nothing.
        const HWND window = std::exchange(m_window, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

LRESULT CALLBACK HiddenOwner::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    auto *self = reinterpret_cast<HiddenOwner *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_CLOSE) {
        // A copy: the request destroys this window.
        if (const std::function<void()> request = self->m_closeRequested) {
            request();
        }
        // Returning here keeps DefWindowProcW from destroying the window on WM_CLOSE.
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32backend
