// Mirator with one fault built in, for the test of the run-time error box only; never shipped.
// Its shot sound fails the way a handler's checked arithmetic does.
#include "SoundPlayers.h"
#include "win32/Startup.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    testsupport::FailingSound sound;
    return win32backend::runMirator(&sound);
}
