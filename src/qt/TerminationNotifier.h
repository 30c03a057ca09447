#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace qtbackend {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop: the handler only writes a
// byte to a pipe whose read end the loop watches. No thread, no polling.
class TerminationNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TerminationNotifier(QObject *parent = nullptr);
    ~TerminationNotifier() override;

signals:
    void terminationRequested();

private:
    void drain();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace qtbackend
