/*
 * Reads screen facts from Windows, falling back to 96 dots per inch or the primary monitor's work
 * area when a call fails.
 */
#include "ScreenMetrics.h"

namespace win32backend {

int screenDotsPerInch()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    // A zero or negative reading also becomes 96.
    return dpi > 0 ? dpi : 96;
}

RECT workAreaUnderPointer()
{
    POINT pointer = {0, 0};
    GetCursorPos(&pointer);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // A pointer off every monitor still gets the primary monitor.
    if (GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &info)) {
        return info.rcWork;
    }
    RECT area = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

} // namespace win32backend
