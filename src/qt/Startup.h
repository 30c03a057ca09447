#pragma once

namespace qtbackend {

// Everything main does: the application, the start window and the event loop. Returns the
// program's exit status.
int startMirator(int &argc, char **argv);

} // namespace qtbackend
