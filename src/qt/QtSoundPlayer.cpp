#include "QtSoundPlayer.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QWaveDecoder>

#include <utility>

namespace qtbackend {

QtSoundPlayer::QtSoundPlayer(QObject *parent)
    : QObject(parent), m_fallback(&QApplication::beep), m_stream([this] { fallBack(); })
{
}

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

// Reads and decodes the whole file now, as it stands.
bool QtSoundPlayer::load(const std::string &fileName, QByteArray &samples, QAudioFormat &format)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QBuffer wave;
    wave.setData(file.readAll());
    wave.open(QIODevice::ReadOnly);
    // With the whole file at hand the header is parsed within open().
    QWaveDecoder decoder(&wave);
    if (!decoder.open(QIODevice::ReadOnly) || !decoder.audioFormat().isValid()) {
        return false;
    }
    format = decoder.audioFormat();
    samples = decoder.read(decoder.size());
    return !samples.isEmpty();
}

// The server's name for the decoded samples' kind; false for a kind it does not take.
bool QtSoundPlayer::sampleKind(const QAudioFormat &format, pa_sample_spec &kind)
{
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        kind.format = PA_SAMPLE_U8;
        break;
    case QAudioFormat::Int16:
        kind.format = PA_SAMPLE_S16NE;
        break;
    case QAudioFormat::Int32:
        kind.format = PA_SAMPLE_S32NE;
        break;
    case QAudioFormat::Float:
        kind.format = PA_SAMPLE_FLOAT32NE;
        break;
    default:
        return false;
    }
    kind.rate = static_cast<uint32_t>(format.sampleRate());
    kind.channels = static_cast<uint8_t>(format.channelCount());
    return format.channelCount() > 0 &&
           format.channelCount() <= static_cast<int>(PA_CHANNELS_MAX) &&
           pa_sample_spec_valid(&kind) != 0;
}

void QtSoundPlayer::prepare(const std::string &fileName)
{
    QByteArray samples;
    QAudioFormat format;
    pa_sample_spec kind{};
    // The sound server's connection and the stream are opened now; a shot only adds samples.
    if (load(fileName, samples, format) && sampleKind(format, kind) &&
        SoundServerStream::usable()) {
        m_stream.open(kind);
    }
}

void QtSoundPlayer::play(const std::string &fileName)
{
    QByteArray samples;
    QAudioFormat format;
    const bool loaded = load(fileName, samples, format);
    m_samples = loaded ? samples : QByteArray();
    m_format = loaded ? format : QAudioFormat();
    pa_sample_spec kind{};
    // The server is asked for at each shot: it may come or go while the program runs.
    if (!loaded || !sampleKind(format, kind) || !SoundServerStream::usable() ||
        !m_stream.play(m_samples, kind)) {
        m_stream.stop();
        fallBack();
    }
}

} // namespace qtbackend
