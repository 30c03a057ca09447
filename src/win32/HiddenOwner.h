#pragma once

#include <windows.h>

#include <functional>

namespace win32backend {

// A hidden window that owns a window of ours to keep it out of the taskbar. A close request sent
// to it is the owned window's close request: by the system's default it would destroy the owned
// window with it, past the program's own way of closing.
class HiddenOwner
{
public:
    explicit HiddenOwner(std::function<void()> closeRequested);
    ~HiddenOwner();

    HiddenOwner(const HiddenOwner &) = delete;
    HiddenOwner &operator=(const HiddenOwner &) = delete;

    HWND handle() const { return m_window; }
    void destroy();

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

private:
    std::function<void()> m_closeRequested;
    HWND m_window = nullptr;
};

} // namespace win32backend
