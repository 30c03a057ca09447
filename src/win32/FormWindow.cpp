#include "FormWindow.h"

#include "EventDelivery.h"
#include "ScreenMetrics.h"
#include "WideText.h"
#include "WindowClass.h"

#include <stdexcept>
#include <string_view>

namespace win32backend {

namespace {

constexpr wchar_t kClassName[] = L"MiratorForm";

HINSTANCE moduleInstance()
{
    return GetModuleHandleW(nullptr);
}

// The form's class: the arrow, the executable's own icon if it carries one, else the system's,
// and the button face beneath whatever is not painted yet.
void describeFormClass(WNDCLASSEXW &windowClass)
{
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = LoadIconW(moduleInstance(), MAKEINTRESOURCEW(1));
    if (windowClass.hIcon == nullptr) {
        windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    }
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

} // namespace

FormWindow::FormWindow(toolkit::Form &form, WindowFrame frame, int dotsPerInch)
    : m_form(form), m_frame(frame), m_dpi(dotsPerInch),
      m_scale(toolkit::PixelScale::fromDotsPerInch(dotsPerInch))
{
    registerWindowClass(kClassName, windowProcedure, describeFormClass);
    RECT outer = {0, 0, m_scale.toDevice(m_form.clientWidth()),
                  m_scale.toDevice(m_form.clientHeight())};
    AdjustWindowRectEx(&outer, m_frame.style, FALSE, m_frame.exStyle);
    const std::wstring caption = toWide(m_form.caption());
    if (m_frame.hiddenOwner) {
        m_owner = std::make_unique<HiddenOwner>([this] { onClose(); });
    }
    // WM_NCCREATE attaches this object to the window; WM_CREATE builds its parts.
    CreateWindowExW(m_frame.exStyle, kClassName, caption.c_str(), m_frame.style, CW_USEDEFAULT,
                    CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, owner(),
                    nullptr, moduleInstance(), this);
    if (m_window == nullptr) {
        destroyWindows();
        throw std::runtime_error("the window " + m_form.name() + " cannot be created");
    }
}

FormWindow::~FormWindow()
{
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    }
    destroyWindows();
}

bool FormWindow::isFormWindow(HWND window)
{
    wchar_t name[32] = {};
    return window != nullptr && GetClassNameW(window, name, 32) > 0 &&
           std::wstring_view(name) == kClassName;
}

void FormWindow::showCentred()
{
    RECT outer = {};
    GetWindowRect(m_window, &outer);
    const RECT area = workAreaUnderPointer();
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    SetWindowPos(m_window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    show(SW_SHOW);
}

void FormWindow::showAtDefaultPlace()
{
    // Created at CW_USEDEFAULT: the system has already chosen the place.
    show(m_shownOnce ? SW_SHOW : SW_SHOWNORMAL);
}

void FormWindow::show(int command)
{
    // The window takes the focus as it is activated, on the button the form chose.
    m_form.focusFirst();
    ShowWindow(m_window, command);
    m_shownOnce = true;
    UpdateWindow(m_window);
}

void FormWindow::hideWindow()
{
    ShowWindow(m_window, SW_HIDE);
    if (m_painter) {
        m_painter->releaseBuffer();
    }
}

void FormWindow::closeWindow()
{
    // Closed from inside its own close request: the request must not come round again.
    closeRequested = nullptr;
    destroyWindows();
}

void FormWindow::destroyWindows()
{
    m_destroying = true;
    if (m_window != nullptr) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_owner) {
        m_owner->destroy();
    }
}

void FormWindow::showChanges()
{
    const toolkit::FormChanges changes = m_form.takeChanges();
    if (m_window == nullptr) {
        return;
    }
    for (const toolkit::PixelRect &rect : m_scale.repaintRects(changes.areas)) {
        const RECT dirty = {rect.left, rect.top, rect.right, rect.bottom};
        InvalidateRect(m_window, &dirty, FALSE);
    }
    if (!m_buttons) {
        return;
    }
    // The focus first: a focused control that is disabled would leave no focus at all.
    if (changes.focus) {
        m_buttons->showFocus();
    }
    if (changes.buttons) {
        m_buttons->showEnabled();
    }
}

void FormWindow::deliver(const std::function<void()> &handler)
{
    deliverEvent(handler, [this] { showChanges(); });
}

LRESULT CALLBACK FormWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self =
            static_cast<FormWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<FormWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception may leave a window procedure.
    try {
        return self->handle(message, wParam, lParam);
    } catch (const std::exception &error) {
        reportRunTimeError(error.what());
    } catch (...) {
        reportRunTimeError("unknown");
    }
    return message == WM_CREATE ? -1 : 0;
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        onCreate();
        return 0;
    case WM_NCDESTROY: {
        const HWND window = m_window;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        m_window = nullptr;
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        // Destroyed past the program (with its owner, say): the program hears of it as a close.
        if (!m_destroying) {
            onClose();
        }
        return result;
    }
    default:
        break;
    }
    // Until WM_CREATE has made the window's parts, the system's defaults.
    if (!m_mouse) {
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
    if (MouseInput::isMouseMessage(message)) {
        m_mouse->onMouse(message, wParam, lParam);
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_PRINTCLIENT: {
        // The client area into a device context of the caller's, as it is on the screen: for a
        // themed button's corners, or a picture of the window.
        RECT client = {};
        GetClientRect(m_window, &client);
        m_painter->print(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ERASEBKGND:
        // Every paint covers each pixel of its area; erasing first would flicker.
        return 1;
    case WM_CTLCOLORBTN:
        // The button's own rectangle in the button face, whatever lies below it.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_COMMAND:
        m_buttons->onCommand(wParam);
        return 0;
    case WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case WM_SETFOCUS:
        // The window itself, where a key presses no button.
        m_form.setFocus(nullptr);
        return 0;
    case WM_CAPTURECHANGED:
        m_mouse->onCaptureChanged(lParam);
        return 0;
    case WM_CANCELMODE:
        m_mouse->onCancelMode();
        return DefWindowProcW(m_window, message, wParam, lParam);
    case WM_CLOSE:
        onClose();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam != FALSE) {
            onClose();
        }
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void FormWindow::onCreate()
{
    m_painter = std::make_unique<FormPainter>(m_form, m_scale);
    const auto deliverer = [this](const std::function<void()> &handler) { deliver(handler); };
    m_buttons = std::make_unique<ButtonControls>(m_form, m_window, m_scale, m_dpi, deliverer);
    m_mouse = std::make_unique<MouseInput>(m_form, m_window, m_scale, deliverer);
    // Whatever the form held before it was shown is drawn in full by the first paint.
    m_form.takeChanges();
}

void FormWindow::onPaint()
{
    PAINTSTRUCT paint;
    const HDC screen = BeginPaint(m_window, &paint);
    struct EndPaintGuard
    {
        HWND window;
        PAINTSTRUCT &paint;
        ~EndPaintGuard() { EndPaint(window, &paint); }
    } endPaint{m_window, paint};
    m_painter->paint(m_window, screen, paint.rcPaint);
}

void FormWindow::onActivate(WPARAM wParam)
{
    // The form keeps the focus while the window is inactive; it comes back where it was.
    if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam) != 0) {
        return;
    }
    SetFocus(m_buttons->focusWindow());
}

void FormWindow::onClose()
{
    // A copy: the handler clears closeRequested while it runs.
    if (const std::function<void()> handler = closeRequested) {
        deliver(handler);
    }
}

} // namespace win32backend
