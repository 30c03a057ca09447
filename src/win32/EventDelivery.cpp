/*
 * Sends every event through one EventGate, created on first use. Its failure callback shows the
 * error in a task-modal box and posts the quit message with kFailureStatus.
 */
#include "EventDelivery.h"

#include "WideText.h"

#include "toolkit/EventGate.h"

#include <windows.h>

namespace win32backend {

namespace {

void showErrorBox(const std::string &text)
{
    // A held mouse would keep the box from its clicks.
    ReleaseCapture();
    std::wstring wide;
    try {
        wide = toWide(text);
    } catch (...) {
        // A text that cannot be converted still yields a box rather than a second error.
        wide = L"Run-time error";
    }
    MessageBoxW(nullptr, wide.c_str(), L"Mirator 1.0", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    PostQuitMessage(kFailureStatus);
}

toolkit::EventGate &gate()
{
    static toolkit::EventGate instance(showErrorBox);
    return instance;
}

} // namespace

bool programFailed() noexcept
{
    return gate().failed();
}

void reportRunTimeError(const std::string &detail) noexcept
{
    gate().fail(detail);
}

bool deliverEvent(const std::function<void()> &handler,
                  const std::function<void()> &showChanges) noexcept
{
    return gate().deliver(handler, showChanges);
}

} // namespace win32backend
