// The shot sound as the program plays it, driven from outside through the same player the range
// window has: a line "load" on stdin is a loaded pellet, which gets the player ready as the range
// window does; any other line is one release, which plays the shot. Before each shot it prints
// "shot" and the monotonic clock in nanoseconds, so that the driver can find the sound's first
// audible sample on the audio device's recording.
#include "qt/LazySoundPlayer.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qtbackend::LazySoundPlayer sound(MIRATOR_SOUND_DIR);
    const std::string file = std::string(MIRATOR_SOUND_DIR) + "/schuss.wav";

    std::string line;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        const ssize_t length = read(STDIN_FILENO, buffer, sizeof buffer);
        if (length <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        for (ssize_t i = 0; i < length; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
            } else if (line == "load") {
                line.clear();
                sound.prepare(file);
            } else {
                line.clear();
                std::printf("shot %lld\n", monotonicNs());
                std::fflush(stdout);
                sound.play(file);
            }
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
