#include "Startup.h"

#include "EventDelivery.h"
#include "Page.h"
#include "WebSoundPlayer.h"
#include "WebWindowHost.h"

#include "range/RangeWindow.h"
#include "shell/Program.h"

namespace webbackend {

namespace {

// The sound file lies beside index.html.
constexpr const char *kProgramFolder = ".";

} // namespace

void runMirator(range::SoundPlayer *sound) noexcept
{
    // They live as long as the page: main returns, and the page's events keep arriving.
    static WebSoundPlayer ownSound;
    static WebWindowHost host;
    static shell::Program *program = nullptr;
    eventGate().deliver([&] {
        page::prepareSound(range::RangeWindow::soundFileName(kProgramFolder).c_str());
        program = new shell::Program(host, sound != nullptr ? *sound : ownSound, kProgramFolder);
        program->start();
    });
}

} // namespace webbackend
