#pragma once

#include <windows.h>

namespace win32backend {

// Registers a window class of this program's module unless it is registered already; throws
// std::runtime_error if Windows refuses it. The name, the procedure and the module are what
// every class has; describe, if given, fills in the rest before the class is registered.
void registerWindowClass(const wchar_t *name, WNDPROC procedure,
                         void (*describe)(WNDCLASSEXW &) = nullptr);

} // namespace win32backend
