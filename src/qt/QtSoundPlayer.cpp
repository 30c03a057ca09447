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
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        fallBack();
        return;
    }
    auto effect = std::make_unique<QSoundEffect>();
    QSoundEffect *raw = effect.get();
    connect(raw, &QSoundEffect::statusChanged, this, [this, raw] {
        if (raw->status() == QSoundEffect::Error) {
            fallBack();
        }
    });
    raw->setSource(QUrl::fromLocalFile(QString::fromStdString(fileName)));
    raw->play();
    m_effect = std::move(effect);
}

} // namespace qtbackend
