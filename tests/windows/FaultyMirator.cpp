// Mirator with one fault built in, for the test of the run-time error box only; never shipped.
// Its shot sound fails the way a handler's checked arithmetic does, inside the release of the
// rear sight.
#include "range/SoundPlayer.h"
#include "toolkit/RuntimeError.h"
#include "win32/Startup.h"

#include <windows.h>

namespace {

class FailingSound : public range::SoundPlayer
{
public:
    void play(const std::string &) override
    {
        throw toolkit::RuntimeError(toolkit::ErrorKind::Overflow, "injected by the test");
    }
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    FailingSound sound;
    return win32backend::runMirator(&sound);
}
