/*
 * Windows entry point: ignores its arguments, returns runMirator's exit status.
 */
#include "Startup.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return win32backend::runMirator();
}
