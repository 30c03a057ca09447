#pragma once

#include "toolkit/EventGate.h"

#include <QString>

#include <functional>

namespace qtbackend {

// Shows a run-time error and ends the program. The default shows a critical message box and,
// once the user has closed it, ends the event loop with status 1.
using ErrorReporter = std::function<void(const QString &message)>;

// The one gate through which every event of every window of the program passes; after an error
// no event gets through.
toolkit::EventGate &eventGate();

// For tests: a reporter in place of the box, or the box again with an empty one. Either way the
// gate starts afresh, as in a new run of the program.
void setErrorReporter(ErrorReporter reporter);

} // namespace qtbackend
