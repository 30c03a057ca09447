// Linked into the start-up benchmarks only: prints "painted" on stdout once the first top-level
// window has been painted, so that the driver can time the way from exec to the first frame.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>

namespace {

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
                        std::fputs("painted\n", stdout);
                        std::fflush(stdout);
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
