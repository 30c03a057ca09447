#include "FormWindow.h"

#include "EventDelivery.h"
#include "WideText.h"

#include "pictures/PixelTables.h"
#include "toolkit/PixelScale.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

namespace win32backend {

namespace {

constexpr wchar_t kClassName[] = L"MiratorForm";
// Above IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape.
constexpr int kFirstButtonId = 100;

HINSTANCE moduleInstance()
{
    return GetModuleHandleW(nullptr);
}

void registerClassOnce()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = FormWindow::windowProcedure;
        windowClass.hInstance = moduleInstance();
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        // The executable's own icon if it carries one, else the system's.
        windowClass.hIcon = LoadIconW(moduleInstance(), MAKEINTRESOURCEW(1));
        if (windowClass.hIcon == nullptr) {
            windowClass.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
        }
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        if (RegisterClassExW(&windowClass) == 0) {
            throw std::runtime_error("the window class cannot be registered");
        }
        return true;
    }();
    (void)registered;
}

int screenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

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
        value |= 1;
    }
    if (keys & MK_CONTROL) {
        value |= 2;
    }
    if (GetKeyState(VK_MENU) < 0) {
        value |= 4;
    }
    return value;
}

} // namespace

FormWindow::FormWindow(toolkit::Form &form, WindowFrame frame)
    : m_form(form), m_frame(frame), m_dpi(screenDpi())
{
    registerClassOnce();
    const SIZE client = clientSize();
    RECT outer = {0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&outer, m_frame.style, FALSE, m_frame.exStyle);
    const std::wstring caption = toWide(m_form.caption());
    if (m_frame.hiddenOwner) {
        m_owner = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, moduleInstance(), nullptr);
        if (m_owner == nullptr) {
            throw std::runtime_error("the window " + m_form.name() + " cannot be created");
        }
    }
    // WM_NCCREATE attaches this object to the window; WM_CREATE builds the buttons.
    CreateWindowExW(m_frame.exStyle, kClassName, caption.c_str(), m_frame.style, CW_USEDEFAULT,
                    CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, m_owner,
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
    for (const Button &button : m_buttons) {
        DeleteObject(button.font);
    }
    releaseBuffer();
}

bool FormWindow::isFormWindow(HWND window)
{
    wchar_t name[32] = {};
    return window != nullptr && GetClassNameW(window, name, 32) > 0 &&
           std::wstring_view(name) == kClassName;
}

int FormWindow::toPixels(float twips) const
{
    return toolkit::PixelScale::fromDotsPerInch(m_dpi).toDevice(twips);
}

RECT FormWindow::toPixelRect(const toolkit::TwipRect &rect) const
{
    const int left = toPixels(rect.left);
    const int top = toPixels(rect.top);
    return {left, top, left + toPixels(rect.width), top + toPixels(rect.height)};
}

SIZE FormWindow::clientSize() const
{
    return {toPixels(m_form.clientWidth()), toPixels(m_form.clientHeight())};
}

void FormWindow::showCentred()
{
    RECT outer = {};
    GetWindowRect(m_window, &outer);
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    SetWindowPos(m_window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
}

void FormWindow::showAtDefaultPlace()
{
    // Created at CW_USEDEFAULT: the system has already chosen the place.
    ShowWindow(m_window, m_shownOnce ? SW_SHOW : SW_SHOWNORMAL);
    m_shownOnce = true;
    UpdateWindow(m_window);
}

void FormWindow::hideWindow()
{
    ShowWindow(m_window, SW_HIDE);
    // A hidden window needs no buffer; the next paint makes one again.
    releaseBuffer();
}

void FormWindow::releaseBuffer()
{
    if (m_bufferDc != nullptr) {
        SelectObject(m_bufferDc, m_bufferPrevious);
        DeleteDC(m_bufferDc);
        m_bufferDc = nullptr;
    }
    if (m_buffer != nullptr) {
        DeleteObject(m_buffer);
        m_buffer = nullptr;
    }
    m_bufferSize = {0, 0};
}

void FormWindow::closeWindow()
{
    // Closed from inside its own close request: the request must not come round again.
    closeRequested = nullptr;
    destroyWindows();
}

void FormWindow::destroyWindows()
{
    if (m_window != nullptr) {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_owner != nullptr) {
        DestroyWindow(m_owner);
        m_owner = nullptr;
    }
}

void FormWindow::showChanges()
{
    const toolkit::FormChanges changes = m_form.takeChanges();
    if (m_window == nullptr) {
        return;
    }
    for (const toolkit::TwipRect &area : changes.areas) {
        const toolkit::PixelScale scale = toolkit::PixelScale::fromDotsPerInch(m_dpi);
        const toolkit::PixelSpan x = scale.covering(area.left, area.width);
        const toolkit::PixelSpan y = scale.covering(area.top, area.height);
        const RECT dirty = {x.first, y.first, x.last, y.last};
        InvalidateRect(m_window, &dirty, FALSE);
    }
    if (!changes.buttons) {
        return;
    }
    for (const Button &button : m_buttons) {
        const bool enabled = button.model->Enabled();
        if ((IsWindowEnabled(button.window) != FALSE) == enabled) {
            continue;
        }
        // A disabled button gives the focus to the window itself, where a key reaches no
        // button, rather than letting it fall to the next one.
        if (!enabled && GetFocus() == button.window) {
            SetFocus(m_window);
        }
        if (!enabled && m_focus == button.window) {
            m_focus = m_window;
        }
        EnableWindow(button.window, enabled ? TRUE : FALSE);
    }
}

void FormWindow::deliver(const std::function<void()> &handler)
{
    deliverEvent([&] {
        // Also when the handler throws: what it did before its error stays done, and is shown
        // before the error is.
        struct ShowChanges
        {
            FormWindow &window;
            ~ShowChanges()
            {
                try {
                    window.showChanges();
                } catch (...) {
                }
            }
        } showChanges{*this};
        handler();
    });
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
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_PRINTCLIENT: {
        // The client area into a device context of the caller's, as it is on the screen.
        RECT client = {};
        GetClientRect(m_window, &client);
        paintArea(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ERASEBKGND:
        // The buffer paints every pixel; erasing first would flicker.
        return 1;
    case WM_SIZE:
        onSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_COMMAND:
        onCommand(wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        onMouse(message, wParam, lParam);
        return 0;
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
    case WM_NCDESTROY: {
        const HWND window = m_window;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void FormWindow::onCreate()
{
    for (const auto &element : m_form.pictures()) {
        if (!m_pictures.contains(element->picture())) {
            m_pictures.emplace(element->picture(), std::make_unique<PictureBitmap>(
                                                       pictures::pixelTable(element->picture())));
        }
    }

    // The dialog manager tabs through child windows in creation order.
    std::vector<toolkit::PushButton *> tabOrder;
    for (const auto &model : m_form.buttons()) {
        tabOrder.push_back(model.get());
    }
    std::stable_sort(tabOrder.begin(), tabOrder.end(),
                     [](const auto *a, const auto *b) { return a->tabIndex() < b->tabIndex(); });
    for (toolkit::PushButton *model : tabOrder) {
        const RECT place = toPixelRect(model->rect());
        const int id = kFirstButtonId + static_cast<int>(m_buttons.size());
        HWND button = CreateWindowExW(
            0, L"BUTTON", toWide(model->caption()).c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, place.left, place.top,
            place.right - place.left, place.bottom - place.top, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), moduleInstance(), nullptr);
        if (button == nullptr) {
            throw std::runtime_error("the button " + model->name() + " cannot be created");
        }
        const toolkit::ButtonFont &font = model->font();
        HFONT handle =
            CreateFontW(-MulDiv(font.points, m_dpi, 72), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
                        FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, toWide(font.family).c_str());
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(handle), FALSE);
        EnableWindow(button, model->Enabled() ? TRUE : FALSE);
        m_buttons.push_back({model, button, handle});
    }
    m_focus = m_buttons.empty() ? m_window : m_buttons.front().window;
    // Whatever the form held before it was shown is drawn in full by the first paint.
    m_form.takeChanges();
}

void FormWindow::onSize(int width, int height)
{
    if (width <= m_bufferSize.cx && height <= m_bufferSize.cy) {
        return;
    }
    const SIZE wanted = {std::max<LONG>(width, m_bufferSize.cx),
                         std::max<LONG>(height, m_bufferSize.cy)};
    const HDC screen = GetDC(m_window);
    if (m_bufferDc == nullptr) {
        m_bufferDc = CreateCompatibleDC(screen);
    }
    HBITMAP buffer = CreateCompatibleBitmap(screen, wanted.cx, wanted.cy);
    ReleaseDC(m_window, screen);
    if (m_bufferDc == nullptr || buffer == nullptr) {
        if (buffer != nullptr) {
            DeleteObject(buffer);
        }
        throw std::runtime_error("out of memory for the window's buffer");
    }
    const HGDIOBJ previous = SelectObject(m_bufferDc, buffer);
    if (m_buffer != nullptr) {
        DeleteObject(m_buffer);
    } else {
        m_bufferPrevious = previous;
    }
    m_buffer = buffer;
    m_bufferSize = wanted;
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
    paintArea(screen, paint.rcPaint);
}

void FormWindow::paintArea(HDC target, const RECT &area)
{
    if (IsRectEmpty(&area)) {
        return;
    }
    RECT client = {};
    GetClientRect(m_window, &client);
    onSize(std::max<LONG>(client.right, area.right), std::max<LONG>(client.bottom, area.bottom));

    FillRect(m_bufferDc, &area, GetSysColorBrush(COLOR_BTNFACE));
    IntersectClipRect(m_bufferDc, area.left, area.top, area.right, area.bottom);
    for (const auto &element : m_form.pictures()) {
        if (!element->Visible()) {
            continue;
        }
        const RECT place = toPixelRect(element->rect());
        RECT overlap;
        if (IntersectRect(&overlap, &place, &area)) {
            m_pictures.at(element->picture())
                ->draw(m_bufferDc, place.left, place.top, place.right - place.left,
                       place.bottom - place.top);
        }
    }
    SelectClipRgn(m_bufferDc, nullptr);
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_bufferDc,
           area.left, area.top, SRCCOPY);
}

void FormWindow::onCommand(WPARAM wParam, LPARAM)
{
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        // Enter: the focused button is pressed, though none is the window's default button.
        for (const Button &button : m_buttons) {
            if (GetFocus() == button.window && IsWindowEnabled(button.window)) {
                toolkit::PushButton *model = button.model;
                deliver([model] { model->click(); });
            }
        }
        return;
    }
    const int index = id - kFirstButtonId;
    if (HIWORD(wParam) != BN_CLICKED || index < 0 || index >= static_cast<int>(m_buttons.size())) {
        return;
    }
    toolkit::PushButton *model = m_buttons[static_cast<std::size_t>(index)].model;
    deliver([model] { model->click(); });
}

void FormWindow::onActivate(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus == m_window || IsChild(m_window, focus)) {
            m_focus = focus;
        }
        return;
    }
    if (HIWORD(wParam) != 0) {
        return; // minimised
    }
    const bool usable = m_focus != nullptr && IsWindow(m_focus) && IsWindowEnabled(m_focus);
    SetFocus(usable ? m_focus : m_window);
}

void FormWindow::onMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    const toolkit::PixelScale scale = toolkit::PixelScale::fromDotsPerInch(m_dpi);
    const float x = scale.pointerTwips(GET_X_LPARAM(lParam));
    const float y = scale.pointerTwips(GET_Y_LPARAM(lParam));
    const std::int16_t shift = shiftState(wParam);
    std::int16_t button = 0;
    switch (message) {
    case WM_MOUSEMOVE: {
        const std::int16_t buttons = heldButtons(wParam);
        deliver([&] { m_form.mouseMove(buttons, shift, x, y); });
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        button = toolkit::LeftButton;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        button = toolkit::RightButton;
        break;
    default:
        button = toolkit::MiddleButton;
        break;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        // Moves and the release come here while any button is held, wherever the pointer is.
        SetCapture(m_window);
        deliver([&] { m_form.mouseDown(button, shift, x, y); });
        return;
    }
    if (heldButtons(wParam) == 0 && GetCapture() == m_window) {
        ReleaseCapture();
    }
    deliver([&] { m_form.mouseUp(button, shift, x, y); });
}

void FormWindow::onClose()
{
    // A copy: the handler clears closeRequested while it runs.
    if (const std::function<void()> handler = closeRequested) {
        deliver(handler);
    }
}

} // namespace win32backend
