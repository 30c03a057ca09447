#pragma once

#include <string>

namespace win32backend {

// The folder of the running executable, in UTF-8, without a trailing separator (unless it is a
// drive's root, where the module path has one).
std::string programFolder();

} // namespace win32backend
