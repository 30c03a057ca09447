#pragma once

#include "SoundServerStream.h"
#include "range/SoundPlayer.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <functional>

namespace qtbackend {

// Plays the shot sound in the background. Each shot reads the file anew and stops the sound of
// the shot before. One stream on the sound server takes every sound whole and stays open, paused,
// between shots, so any number of shots costs the same memory. A file that cannot be played, or no
// sound server, gives the desktop's alert sound instead; nothing is reported back. A server that
// went away is looked for again at the next shot, which sounds once it is back.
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
    // The stream that plays the shots' sounds, as far as it is open.
    SoundServerStream::State streamState() const { return m_stream.state(); }

private:
    static bool load(const std::string &fileName, QByteArray &samples, QAudioFormat &format);
    static bool sampleKind(const QAudioFormat &format, pa_sample_spec &kind);
    void fallBack();

    QAudioFormat m_format;
    QByteArray m_samples;
    std::function<void()> m_fallback;
    SoundServerStream m_stream;
};

} // namespace qtbackend
