#include "EventDelivery.h"

#include "Page.h"

#include <exception>

namespace webbackend {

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
    try {
        page::showError(("Run-time error: " + message).c_str());
    } catch (...) {
        page::showError("Run-time error");
    }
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
        reportRunTimeError(error.what());
    } catch (...) {
        reportRunTimeError("unknown");
    }
    return false;
}

} // namespace webbackend
