#pragma once

namespace qtbackend {

// What must be settled before the application object exists: how windows are painted on X11 and
// which of the libraries' messages reach the console.
void prepareApplication();

} // namespace qtbackend
