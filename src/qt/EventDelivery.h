#pragma once

#include <QString>

#include <functional>

namespace qtbackend {

// Shows a run-time error and ends the program. The default shows a critical message box and,
// once the user has closed it, ends the event loop with status 1.
using ErrorReporter = std::function<void(const QString &message)>;

// For tests; an empty reporter restores the default.
void setErrorReporter(ErrorReporter reporter);
void reportRunTimeError(const QString &message);

// The one place where the backend hands an event to the program. A handler that throws has its
// error reported, which ends the program; what it did before the error stays done. Returns
// whether the handler ran to its end.
bool deliverEvent(const std::function<void()> &handler);

} // namespace qtbackend
