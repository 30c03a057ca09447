// Linked into the start-up benchmarks only: prints "painted", the monotonic clock in nanoseconds
// and the bytes the program has written so far (nearly all of them to the X server) on stdout
// once the first top-level window has been painted, so that the driver can time the way from exec
// to the first frame without its own wake-up in the figure. With
// MIRATOR_EXIT_AT_FIRST_PAINT set the program ends right there, so that no shutdown of one start
// runs into the next.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// What the kernel counts as written by this process: write, writev and sendmsg alike.
long long bytesWritten()
{
    long long written = -1;
    if (std::FILE *io = std::fopen("/proc/self/io", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, io) != nullptr) {
            if (std::strncmp(line, "wchar:", 6) == 0) {
                written = std::atoll(line + 6);
            }
        }
        std::fclose(io);
    }
    return written;
}

class FirstPaintFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget != nullptr && widget->isWindow()) {
                m_seen = true;
                // Queued, so it runs after this paint has been finished and flushed.
                QMetaObject::invokeMethod(
                    this,
                    [] {
                        timespec now{};
                        clock_gettime(CLOCK_MONOTONIC, &now);
                        std::printf("painted %lld %lld\n",
                                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                    bytesWritten());
                        std::fflush(stdout);
                        if (qEnvironmentVariableIsSet("MIRATOR_EXIT_AT_FIRST_PAINT")) {
                            std::_Exit(0);
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installFirstPaintFilter()
{
    QCoreApplication::instance()->installEventFilter(
        new FirstPaintFilter(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintFilter)
