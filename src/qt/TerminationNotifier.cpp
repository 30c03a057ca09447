/*
 * Carries termination signals into the event loop through a self-pipe: the handler writes a byte,
 * and a notifier on the read end runs drain, which empties the pipe and emits terminationRequested
 * once per wakeup.
 */
#include "TerminationNotifier.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qtbackend {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// One notifier per process; the signal handler can reach nothing but these.
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    // write may change errno, and the interrupted code may be reading it.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a pending request; a lost byte changes nothing.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationNotifier::TerminationNotifier(QObject *parent) : QObject(parent)
{
    // Non-blocking: the handler never stalls on a full pipe, and drain stops once it is empty. On
    // failure no handler is installed.
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationNotifier::drain);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
}

TerminationNotifier::~TerminationNotifier()
{
    // Default handlers come first, so no late signal writes to a pipe end being closed.
    for (const int signal : kSignals) {
        std::signal(signal, SIG_DFL);
    }
    m_notifier.reset();
    for (int &end : g_pipe) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
}

void TerminationNotifier::drain()
{
    char buffer[64];
    while (read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    emit terminationRequested();
}

} // namespace qtbackend
