#pragma once

#include "range/SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class QAudioSink;

namespace qtbackend {

// Plays the shot sound in the background. Each shot reads the file anew and stops the sound of
// the shot before. One audio sink takes every sound whole and keeps its stream open between shots
// that do not overlap, so any number of shots costs the same memory. A file that cannot be played,
// or no audio device, gives the desktop's alert sound instead; nothing is reported back.
class QtSoundPlayer : public QObject, public range::SoundPlayer
{
    Q_OBJECT

public:
    explicit QtSoundPlayer(QObject *parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const std::string &fileName) override;
    // Opens the sound server's connection and a paused stream for this file's sound.
    void prepare(const std::string &fileName) override;

    // What plays instead of a sound that cannot be played; QApplication::beep by default.
    void setFallback(std::function<void()> fallback);
    // The last shot's sound as read from its file: empty when it could not be read.
    const QByteArray &samples() const { return m_samples; }
    const QAudioFormat &format() const { return m_format; }
    // What plays the shots' sounds: none before the first sound, or the first made ready, that
    // could be played.
    const QAudioSink *sink() const { return m_sink.get(); }

private:
    static bool load(const std::string &fileName, QByteArray &samples, QAudioFormat &format);
    // What the device holds ahead of what it plays: a new sound is heard after at most this.
    static constexpr qint64 kLatencyUs = 20000;
    void useSink(const QAudioDevice &output, const QAudioFormat &format);
    void pauseWhenPlayed(QAudio::State state);
    void stop();
    void fallBack();

    QAudioFormat m_format;
    QByteArray m_samples;
    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
    // Where the sink takes the samples; the sink owns it.
    QIODevice *m_stream = nullptr;
    std::function<void()> m_fallback;
};

} // namespace qtbackend
