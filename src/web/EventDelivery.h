#pragma once

#include <functional>
#include <string>

namespace webbackend {

// The one place where the page hands an event to the program. No exception leaves it: a handler
// that throws has its error shown in the page's error box, and the program takes no further
// input. What the handler did before its error stays done. Returns whether the handler ran to its
// end.
bool deliverEvent(const std::function<void()> &handler) noexcept;

// After a reported error no further event reaches the program.
bool programFailed() noexcept;

void reportRunTimeError(const std::string &message) noexcept;

} // namespace webbackend
