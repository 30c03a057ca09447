#include "EventGate.h"

#include <exception>
#include <utility>

namespace toolkit {

EventGate::EventGate(ErrorReporter reportError) : m_reportError(std::move(reportError)) {}

std::string EventGate::errorText(const std::string &detail)
{
    return "Run-time error: " + detail;
}

bool EventGate::deliver(const std::function<void()> &handler,
                        const std::function<void()> &showChanges) noexcept
{
    if (m_failed) {
        return false;
    }
    bool ranToEnd = false;
    std::string detail = "unknown";
    try {
        handler();
        ranToEnd = true;
    } catch (const std::exception &error) { // RuntimeError, or anything unforeseen
        try {
            detail = error.what();
        } catch (...) {
        }
    } catch (...) {
    }
    if (showChanges) {
        try {
            showChanges();
        } catch (...) {
        }
    }
    if (!ranToEnd) {
        fail(detail);
    }
    return ranToEnd;
}

void EventGate::fail(const std::string &detail) noexcept
{
    if (m_failed) {
        return;
    }
    // Set first: the report may run an event loop of its own (a modal box), whose events must
    // not reach the program any more.
    m_failed = true;
    try {
        if (m_reportError) {
            m_reportError(errorText(detail));
        }
    } catch (...) {
    }
}

} // namespace toolkit
