#pragma once

#include <string>

namespace qtbackend {

// The folder that holds the executable, UTF-8, as the platform gives it: no separator is added
// or removed.
std::string programFolder();

} // namespace qtbackend
