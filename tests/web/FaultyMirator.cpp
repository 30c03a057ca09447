// Mirator with one fault built in, for the test of the run-time error box only; never shipped.
// Its shot sound fails the way a handler's checked arithmetic does, inside the release of the
// rear sight.
#include "range/SoundPlayer.h"
#include "toolkit/RuntimeError.h"
#include "web/Startup.h"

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

int main()
{
    static FailingSound sound;
    webbackend::runMirator(&sound);
    return 0;
}
