#include "ApplicationSetup.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <string_view>

namespace qtbackend {

namespace {

QtMessageHandler passOn = nullptr;

// Qt's sound stack tells of a missing sound server or audio device, the server's without a
// category of its own. That is no news to the user: the alert sound stands in for the shot.
bool aboutTheAudioDevice(const QMessageLogContext &context, const QString &message)
{
    const std::string_view category = context.category ? context.category : "";
    return category.starts_with("qt.multimedia") ||
           message.startsWith(QStringLiteral("PulseAudioService:"));
}

void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) &&
        aboutTheAudioDevice(context, message)) {
        return;
    }
    if (passOn) {
        passOn(type, context, message);
    }
}

} // namespace

void prepareApplication()
{
    // With shared-memory images the X server hands over each new segment's descriptor with the
    // oldest output still queued for this program. When that output is sent in parts, libxcb can
    // read everything before the reply, find the descriptor ahead of it, take it for a stray one
    // and close the connection: the program died restoring a maximised window. Images sent over
    // the connection cost little for one window of this size.
    qputenv("QT_XCB_NO_MITSHM", "1");
    passOn = qInstallMessageHandler(filterMessages);
}

} // namespace qtbackend
