#pragma once

#include <functional>
#include <string>

namespace win32backend {

// The one place where Windows hands an event to the program, through the model's event gate: a
// handler that throws has its error shown in a message box, and the program ends with status 1.
// What the handler did before its error stays done and is shown first (showChanges). Returns
// whether the handler ran to its end.
bool deliverEvent(const std::function<void()> &handler,
                  const std::function<void()> &showChanges = nullptr) noexcept;

// After a reported error no further event reaches the program.
bool programFailed() noexcept;

// The exit status the message loop ends with after a failure.
inline constexpr int kFailureStatus = 1;

// An error met outside any handler, reported like one.
void reportRunTimeError(const std::string &detail) noexcept;

} // namespace win32backend
