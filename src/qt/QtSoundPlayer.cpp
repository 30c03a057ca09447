#include "QtSoundPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace qtbackend {

QtSoundPlayer::QtSoundPlayer(QObject *parent) : QObject(parent), m_fallback(&QApplication::beep) {}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::setFallback(std::function<void()> fallback)
{
    m_fallback = std::move(fallback);
}

void QtSoundPlayer::fallBack()
{
    if (m_fallback) {
        m_fallback();
    }
}

void QtSoundPlayer::play(const std::string &fileName)
{
    // Destroying the effect stops a sound that still plays.
    m_effect.reset();
    auto effect = std::make_unique<QSoundEffect>();
    QSoundEffect *raw = effect.get();
    // The effect says whether the file could be read; a readable file with no audio device to
    // play it on is silent, so the alert sound stands in there too.
    connect(raw, &QSoundEffect::statusChanged, this, [this, raw] {
        if (raw->status() == QSoundEffect::Error ||
            (raw->status() == QSoundEffect::Ready &&
             QMediaDevices::defaultAudioOutput().isNull())) {
            fallBack();
        }
    });
    // Qt keeps loaded sounds by address, a failed one included; a query of its own for each shot
    // makes it read the file anew, as it stands now. The file name itself ignores the query.
    QUrl source = QUrl::fromLocalFile(QString::fromStdString(fileName));
    source.setQuery(QStringLiteral("shot=%1").arg(++m_shots));
    raw->setSource(source);
    raw->play();
    m_effect = std::move(effect);
}

} // namespace qtbackend
