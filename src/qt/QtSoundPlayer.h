#pragma once

#include "range/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QBuffer>
#include <QObject>

#include <functional>
#include <memory>

class QAudioSink;

namespace qtbackend {

// Plays the shot sound in the background. Each shot reads the file anew and stops the sound of
// the shot before. One audio sink reads every sound from the one buffer of samples and keeps its
// stream open between shots, so any number of shots costs the same memory. A file that cannot be
// played, or no audio device, gives the desktop's alert sound instead; nothing is reported back.
class QtSoundPlayer : public QObject, public range::SoundPlayer
{
    Q_OBJECT

public:
    explicit QtSoundPlayer(QObject *parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const std::string &fileName) override;

    // What plays instead of a sound that cannot be played; QApplication::beep by default.
    void setFallback(std::function<void()> fallback);
    // The last shot's sound as read from its file: empty when it could not be read.
    const QByteArray &samples() const { return m_samples.data(); }
    const QAudioFormat &format() const { return m_format; }
    // What plays the shots' sounds: none before the first sound that could be played.
    const QAudioSink *sink() const { return m_sink.get(); }

private:
    static bool load(const std::string &fileName, QByteArray &samples, QAudioFormat &format);
    // What the device may hold ahead: all that is left of a sound a new shot cuts short.
    static constexpr qint64 kLatencyUs = 100000;
    void fallBack();

    QAudioFormat m_format;
    QBuffer m_samples;
    QAudioDevice m_device;
    // Declared after the samples it reads, so that it stops before they go.
    std::unique_ptr<QAudioSink> m_sink;
    std::function<void()> m_fallback;
};

} // namespace qtbackend
