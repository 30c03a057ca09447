// Mirator with one fault built in, for the test of the run-time error box only; never shipped.
// Its shot sound fails the way a handler's checked arithmetic does.
#include "SoundPlayers.h"
#include "web/Startup.h"

int main()
{
    static testsupport::FailingSound sound;
    webbackend::runMirator(&sound);
    return 0;
}
