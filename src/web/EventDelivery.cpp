/*
 * Creates the page's one event gate on first use, reporting through page::showError.
 */
#include "EventDelivery.h"

#include "Page.h"

namespace webbackend {

toolkit::EventGate &eventGate()
{
    static toolkit::EventGate gate([](const std::string &text) { page::showError(text.c_str()); });
    return gate;
}

} // namespace webbackend
