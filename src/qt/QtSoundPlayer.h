#pragma once

#include "range/SoundPlayer.h"

#include <QObject>

#include <functional>
#include <memory>

class QSoundEffect;

namespace qtbackend {

// Plays the shot sound in the background. Each shot reads the file anew and stops the sound of
// the shot before. A file that cannot be played, or no audio device, gives the desktop's alert
// sound instead; nothing is reported back.
class QtSoundPlayer : public QObject, public range::SoundPlayer
{
    Q_OBJECT

public:
    explicit QtSoundPlayer(QObject *parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const std::string &fileName) override;

    // What plays instead of a sound that cannot be played; QApplication::beep by default.
    void setFallback(std::function<void()> fallback);
    const QSoundEffect *current() const { return m_effect.get(); }

private:
    void fallBack();

    std::unique_ptr<QSoundEffect> m_effect;
    std::function<void()> m_fallback;
    quint64 m_shots = 0;
};

} // namespace qtbackend
