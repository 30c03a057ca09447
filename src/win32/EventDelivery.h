#pragma once

#include <functional>
#include <string>

namespace win32backend {

// The one place where Windows hands an event to the program. No exception leaves it: a handler
// that throws has its error shown in a message box, and the program ends with status 1. What the
// handler did before its error stays done. Returns whether the handler ran to its end.
bool deliverEvent(const std::function<void()> &handler) noexcept;

// After a reported error no further event reaches the program.
bool programFailed() noexcept;

// The exit status the message loop ends with after a failure.
inline constexpr int kFailureStatus = 1;

void reportRunTimeError(const std::string &message) noexcept;

} // namespace win32backend
