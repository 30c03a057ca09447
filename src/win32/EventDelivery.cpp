#include "EventDelivery.h"

#include "WideText.h"

#include <windows.h>

#include <exception>

namespace win32backend {

namespace {

bool g_failed = false;

} // namespace

bool programFailed() noexcept
{
    return g_failed;
}

void reportRunTimeError(const std::string &message) noexcept
{
    if (g_failed) {
        return;
    }
    g_failed = true;
    // A held mouse would keep the box from its clicks.
    ReleaseCapture();
    std::wstring text;
    try {
        text = toWide("Run-time error: " + message);
    } catch (...) {
        text = L"Run-time error";
    }
    MessageBoxW(nullptr, text.c_str(), L"Mirator 1.0", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    PostQuitMessage(kFailureStatus);
}

bool deliverEvent(const std::function<void()> &handler) noexcept
{
    if (g_failed) {
        return false;
    }
    try {
        handler();
        return true;
    } catch (const std::exception &error) { // toolkit::RuntimeError, or anything unforeseen
        try {
            reportRunTimeError(error.what());
        } catch (...) {
            reportRunTimeError("unknown");
        }
    } catch (...) {
        reportRunTimeError("unknown");
    }
    return false;
}

} // namespace win32backend
