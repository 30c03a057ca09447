#include "QtSoundPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QWaveDecoder>

#include <utility>

namespace qtbackend {

QtSoundPlayer::QtSoundPlayer(QObject *parent) : QObject(parent), m_fallback(&QApplication::beep) {}

QtSoundPlayer::~QtSoundPlayer()
{
    if (m_sink) {
        m_sink->stop();
    }
}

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

void QtSoundPlayer::play(const std::string &fileName)
{
    QByteArray samples;
    QAudioFormat format;
    const bool loaded = load(fileName, samples, format);
    // Asked at each shot: a device may come or go while the program runs.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (!loaded || output.isNull()) {
        if (m_sink) {
            m_sink->stop();
        }
        m_samples.close();
        m_samples.setData(loaded ? samples : QByteArray());
        m_format = loaded ? format : QAudioFormat();
        fallBack();
        return;
    }
    // A sink that is no longer of use goes once control is back in the event loop: Qt's sink runs
    // the event loop as it is destroyed, which no shot may do.
    if (m_sink && (m_sink->format() != format || m_device != output)) {
        m_sink->stop();
        m_sink.release()->deleteLater();
    }
    m_format = format;
    if (m_sink && m_sink->state() != QAudio::StoppedState) {
        // The sink keeps its stream and reads on from the start of the new sound: the rest of the
        // sound before is dropped, but for the little the device already holds. Opening a stream
        // per shot costs memory that is never given back.
        m_sink->suspend();
        m_samples.buffer() = samples;
        m_samples.seek(0);
        m_sink->resume();
        return;
    }
    if (!m_sink) {
        m_sink = std::make_unique<QAudioSink>(output, m_format);
        m_sink->setBufferSize(m_format.bytesForDuration(kLatencyUs));
        m_device = output;
    }
    m_samples.close();
    m_samples.setData(samples);
    m_samples.open(QIODevice::ReadOnly);
    m_sink->start(&m_samples);
    if (m_sink->error() != QAudio::NoError) {
        m_sink->stop();
        fallBack();
    }
}

} // namespace qtbackend
