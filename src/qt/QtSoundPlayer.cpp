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

// Reads and decodes the whole file now, as it stands, into the one buffer of samples.
bool QtSoundPlayer::load(const std::string &fileName)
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
    m_format = decoder.audioFormat();
    m_samples.setData(decoder.read(decoder.size()));
    return !m_samples.data().isEmpty();
}

void QtSoundPlayer::play(const std::string &fileName)
{
    // A stopped sink stops the sound that still plays, and a stopped sink reads no more samples.
    if (m_sink) {
        m_sink->stop();
    }
    m_samples.close();
    m_samples.setData(QByteArray());
    m_format = QAudioFormat();

    const bool loaded = load(fileName);
    // Asked at each shot: a device may come or go while the program runs.
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (!loaded || output.isNull()) {
        fallBack();
        return;
    }
    // One sink serves every shot while the device and the format stay. One that is no longer of
    // use goes once control is back in the event loop: Qt's sink runs the event loop as it is
    // destroyed, which no shot may do.
    if (m_sink && (m_sink->format() != m_format || m_device != output)) {
        m_sink.release()->deleteLater();
    }
    if (!m_sink) {
        m_sink = std::make_unique<QAudioSink>(output, m_format);
        m_device = output;
    }
    m_samples.open(QIODevice::ReadOnly);
    m_sink->start(&m_samples);
    if (m_sink->error() != QAudio::NoError) {
        m_sink->stop();
        fallBack();
    }
}

} // namespace qtbackend
