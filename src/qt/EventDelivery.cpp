#include "EventDelivery.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <exception>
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

} // namespace

void setErrorReporter(ErrorReporter newReporter)
{
    reporter() = newReporter ? std::move(newReporter) : ErrorReporter(showAndExit);
}

void reportRunTimeError(const QString &message)
{
    reporter()(message);
}

bool deliverEvent(const std::function<void()> &handler)
{
    QString message;
    try {
        handler();
        return true;
    } catch (const std::exception &error) { // toolkit::RuntimeError, or anything unforeseen
        message = QString::fromStdString(error.what());
    }
    reportRunTimeError(QStringLiteral("Run-time error: ") + message);
    return false;
}

} // namespace qtbackend
