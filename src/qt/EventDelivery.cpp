/*
 * Keeps one process-wide error reporter and one event gate, both function-local statics built on
 * first use. The gate's callback looks up the reporter each time it reports, so a replaced
 * reporter takes effect at once.
 */
#include "EventDelivery.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <utility>

namespace qtbackend {

namespace {

void showAndExit(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Mirator 1.0"), message, QMessageBox::Ok);
    box.exec();
    QCoreApplication::exit(1);
}

ErrorReporter &reporter()
{
    static ErrorReporter current = showAndExit;
    return current;
}

toolkit::EventGate makeGate()
{
    return toolkit::EventGate(
        [](const std::string &text) { reporter()(QString::fromStdString(text)); });
}

toolkit::EventGate &gate()
{
    static toolkit::EventGate current = makeGate();
    return current;
}

} // namespace

toolkit::EventGate &eventGate()
{
    return gate();
}

void setErrorReporter(ErrorReporter newReporter)
{
    reporter() = newReporter ? std::move(newReporter) : ErrorReporter(showAndExit);
    // A fresh gate drops whatever the old one had recorded, so events flow again after an earlier
    // error.
    gate() = makeGate();
}

} // namespace qtbackend
