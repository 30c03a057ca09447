// Resident size of the shot sound: after the first shot, then after 3,000 shots one after another
// and 3,000 in bursts. The sound path as the program has it: the module loaded from the build
// folder at the first shot, the real sound file read at each shot.
#include "qt/LazySoundPlayer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cstdio>
#include <string>

namespace {

constexpr int kShots = 3000;
constexpr int kBurst = 100;

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

// The event loop runs meanwhile, as it does between a user's shots.
void runEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qtbackend::LazySoundPlayer sound(MIRATOR_SOUND_DIR);
    sound.setFallback([] {});
    const std::string file = std::string(MIRATOR_SOUND_DIR) + "/schuss.wav";

    sound.play(file);
    runEventsFor(500);
    const long first = residentKiB();

    // A quick user: a shot every 5 ms.
    for (int i = 0; i < kShots; ++i) {
        sound.play(file);
        runEventsFor(5);
    }
    runEventsFor(500);
    const long oneByOne = residentKiB();

    // Releases with no event in between, a hundred at a time.
    for (int i = 0; i < kShots / kBurst; ++i) {
        for (int j = 0; j < kBurst; ++j) {
            sound.play(file);
        }
        runEventsFor(50);
    }
    runEventsFor(500);
    const long bursts = residentKiB();

    std::printf("sound memory (%s): RSS after the first shot %.1f MiB; after %d shots one after "
                "another %+.2f MiB; after %d more in bursts of %d %+.2f MiB (goal: within 1 MiB)\n",
                sound.loaded() ? "module loaded" : "NO MODULE", first / 1024.0, kShots,
                (oneByOne - first) / 1024.0, kShots, kBurst, (bursts - first) / 1024.0);
    return 0;
}
