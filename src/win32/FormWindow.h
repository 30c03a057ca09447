#pragma once

#include "PictureBitmap.h"

#include "shell/ShellWindow.h"
#include "toolkit/Form.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win32backend {

// How a form's window looks and where it first appears.
struct WindowFrame
{
    DWORD style;
    DWORD exStyle;
    // Owned by a hidden window of its own, which keeps it out of the taskbar.
    bool hiddenOwner;
};

// Shows one toolkit::Form in a top-level window and feeds it the mouse: picture elements bottom
// to top from an off-screen buffer, transparent pixels left undrawn, real BUTTON controls above
// them all. Only the areas that the form reports changed are repainted. The window procedure
// reaches this object through the window's user data.
class FormWindow : public shell::ShellWindow
{
public:
    FormWindow(toolkit::Form &form, WindowFrame frame);
    ~FormWindow() override;

    FormWindow(const FormWindow &) = delete;
    FormWindow &operator=(const FormWindow &) = delete;

    HWND handle() const { return m_window; }
    // Whether a top-level window is one of ours, for the dialog manager in the message loop.
    static bool isFormWindow(HWND window);
    toolkit::Form &form() const { return m_form; }

    // Raised by every close request of the window before it closes; the close is never refused.
    std::function<void()> closeRequested;

    void showCentred() override;
    void showAtDefaultPlace() override;
    void hideWindow() override;
    void closeWindow() override;

    // Invalidates what the form reports changed and shows the buttons' Enabled anew.
    void showChanges();

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

private:
    struct Button
    {
        toolkit::PushButton *model;
        HWND window;
        HFONT font;
    };

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void onCreate();
    void onPaint();
    void paintArea(HDC target, const RECT &area);
    void onSize(int width, int height);
    void onCommand(WPARAM wParam, LPARAM lParam);
    void onActivate(WPARAM wParam);
    void onMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void onClose();
    void destroyWindows();
    void releaseBuffer();
    void deliver(const std::function<void()> &handler);

    int toPixels(float twips) const;
    RECT toPixelRect(const toolkit::TwipRect &rect) const;
    SIZE clientSize() const;

    toolkit::Form &m_form;
    WindowFrame m_frame;
    HWND m_window = nullptr;
    HWND m_owner = nullptr;
    int m_dpi = 96;
    std::vector<Button> m_buttons;
    std::map<std::string, std::unique_ptr<PictureBitmap>> m_pictures;
    // Where the keyboard focus goes back to when the window is activated again.
    HWND m_focus = nullptr;
    // The off-screen buffer, as large as the client area has been.
    HDC m_bufferDc = nullptr;
    HBITMAP m_buffer = nullptr;
    HGDIOBJ m_bufferPrevious = nullptr;
    SIZE m_bufferSize = {0, 0};
    bool m_shownOnce = false;
};

} // namespace win32backend
