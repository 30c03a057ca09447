#include "qt/TerminationNotifier.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

class TerminationNotifierTest : public QObject
{
    Q_OBJECT

private slots:
    void signalBecomesOneRequestOnTheEventLoop_data();
    void signalBecomesOneRequestOnTheEventLoop();
};

void TerminationNotifierTest::signalBecomesOneRequestOnTheEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TerminationNotifierTest::signalBecomesOneRequestOnTheEventLoop()
{
    QFETCH(int, signal);
    qtbackend::TerminationNotifier notifier;
    QSignalSpy requested(&notifier, &qtbackend::TerminationNotifier::terminationRequested);

    QCOMPARE(std::raise(signal), 0);
    // Nothing happens inside the signal handler; the request arrives through the event loop.
    QCOMPARE(requested.count(), 0);
    QVERIFY(requested.wait(30000));
    QCOMPARE(requested.count(), 1);

    // Two signals before the loop runs again still make requests, never an error.
    QCOMPARE(std::raise(signal), 0);
    QCOMPARE(std::raise(signal), 0);
    QTRY_VERIFY_WITH_TIMEOUT(requested.count() >= 2, 30000);
}

QTEST_GUILESS_MAIN(TerminationNotifierTest)
#include "TerminationNotifierTest.moc"
