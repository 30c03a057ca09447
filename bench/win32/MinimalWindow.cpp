// The baseline of the Windows start-up benchmark: the least a Win32 program does to show one
// window of the start window's size, frame and place with one captioned button on it.
#include <windows.h>

namespace {

// The client area's size, the same as the Qt baseline's window; the outer size is derived from it
// below.
constexpr int kClientWidth = 1135;
constexpr int kClientHeight = 576;

// WM_DESTROY posts WM_QUIT, which makes GetMessageW return 0 and end the loop; every other message
// gets the default handling.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one, as a class background brush takes it.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"MinimalWindow";
    RegisterClassW(&windowClass);

    const DWORD style = WS_POPUP | WS_DLGFRAME;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    // Grows the rectangle by this style's frame, so width and height below are the outer size and
    // the client area stays 1135 by 576.
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOOLWINDOW);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred on the primary screen: half the spare width and height on each side.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", style,
                                  (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                  nullptr, nullptr, instance, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"Start",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 488, 480,
                                  161, 49, window, nullptr, instance, nullptr);
    // A negative height asks for a character height of 32 pixels rather than a cell height.
    HFONT font =
        CreateFontW(-32, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    // FALSE: no redraw now; the button is first painted when its parent is shown.
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // UpdateWindow paints at once instead of waiting for WM_PAINT to come up in the queue.
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on failure; > 0 ends the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return 0;
}
