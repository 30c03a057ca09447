#include "QtSoundPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QWaveDecoder>

#include <utility>

namespace qtbackend {

QtSoundPlayer::QtSoundPlayer(QObject *parent) : QObject(parent), m_fallback(&QApplication::beep) {}

QtSoundPlayer::~QtSoundPlayer()
{
    stop();
}

void QtSoundPlayer::setFallback(std::function<void()> fallback)
{
    m_fallback = std::move(fallback);
}

void QtSoundPlayer::stop()
{
    if (m_sink) {
        m_sink->stop();
    }
    // The sink deletes its stream as it stops.
    m_stream = nullptr;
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

void QtSoundPlayer::useSink(const QAudioDevice &output, const QAudioFormat &format)
{
    // A sink that is no longer of use goes once control is back in the event loop: Qt's sink runs
    // the event loop as it is destroyed, which no shot may do.
    if (m_sink && (m_sink->format() != format || m_device != output)) {
        stop();
        m_sink.release()->deleteLater();
    }
    if (!m_sink) {
        m_sink = std::make_unique<QAudioSink>(output, format);
        m_sink->setBufferSize(format.bytesForDuration(kLatencyUs));
        // Queued: the sink turns idle as it opens, before a shot's samples reach it.
        connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtSoundPlayer::pauseWhenPlayed,
                Qt::QueuedConnection);
        m_device = output;
    }
}

void QtSoundPlayer::prepare(const std::string &fileName)
{
    QByteArray samples;
    QAudioFormat format;
    // The sound server's connection and the stream are opened now; a shot only adds samples.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (!load(fileName, samples, format) || output.isNull()) {
        return;
    }
    useSink(output, format);
    if (m_sink->state() == QAudio::StoppedState) {
        m_stream = m_sink->start();
    }
}

void QtSoundPlayer::play(const std::string &fileName)
{
    QByteArray samples;
    QAudioFormat format;
    const bool loaded = load(fileName, samples, format);
    // Asked at each shot: a device may come or go while the program runs.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    m_samples = loaded ? samples : QByteArray();
    m_format = loaded ? format : QAudioFormat();
    if (!loaded || output.isNull()) {
        stop();
        fallBack();
        return;
    }
    useSink(output, format);
    // A sound still sounding is cut short with its stream. Otherwise the stream that played the
    // sound before, or was opened for this one, is still open, paused.
    if (m_sink->state() == QAudio::ActiveState) {
        stop();
    }
    if (m_sink->state() == QAudio::SuspendedState) {
        m_sink->resume();
    } else if (m_sink->state() == QAudio::StoppedState) {
        m_stream = m_sink->start();
    }
    // The whole sound goes to the sound server at once: it sounds as soon as the device takes
    // the next samples, and plays to its end with nothing more to do here.
    if (m_stream == nullptr || m_stream->write(m_samples) != m_samples.size()) {
        stop();
        fallBack();
    }
}

void QtSoundPlayer::pauseWhenPlayed(QAudio::State state)
{
    // An open stream with nothing to play would keep the sink polling for samples.
    if (state == QAudio::IdleState && m_sink && m_sink->state() == QAudio::IdleState) {
        m_sink->suspend();
    }
}

} // namespace qtbackend
