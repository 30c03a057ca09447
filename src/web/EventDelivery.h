#pragma once

#include "toolkit/EventGate.h"

namespace webbackend {

// The page's one gate for events: a handler's run-time error shows the page's error box, and
// after it no event reaches the program.
toolkit::EventGate &eventGate();

} // namespace webbackend
