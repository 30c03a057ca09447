#pragma once

#include <functional>
#include <string>

namespace toolkit {

// The one place where a backend hands an event to the program. A handler that throws ends there:
// what it did before its error stays done and is shown first, then the error is reported once
// (the backend's box, which ends the program), and from then on no event reaches the program.
class EventGate
{
public:
    using ErrorReporter = std::function<void(const std::string &text)>;

    explicit EventGate(ErrorReporter reportError);

    // Runs the handler unless the program has failed, then showChanges (also after an error).
    // Returns whether the handler ran to its end.
    bool deliver(const std::function<void()> &handler,
                 const std::function<void()> &showChanges = nullptr) noexcept;

    // An error met outside any handler; reported like one.
    void fail(const std::string &detail) noexcept;

    bool failed() const { return m_failed; }

    // What the box says: "Run-time error: " and the error's own text.
    static std::string errorText(const std::string &detail);

private:
    ErrorReporter m_reportError;
    bool m_failed = false;
};

} // namespace toolkit
