#pragma once

#include <windows.h>

namespace win32backend {

// The screen's density, which twips are drawn at unless a window is given another.
int screenDotsPerInch();

// The work area of the monitor the pointer is on: where the user looks as the program starts.
RECT workAreaUnderPointer();

} // namespace win32backend
