#include "qt/QtSoundPlayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

namespace {

// A short silent waveform file: 8 bits, mono.
void writeWave(const QString &path, std::uint32_t samples, std::uint32_t rate)
{
    QByteArray data("RIFF");
    auto u32 = [&data](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.append(char((v >> (8 * i)) & 0xff));
        }
    };
    auto u16 = [&data](std::uint16_t v) {
        data.append(char(v & 0xff));
        data.append(char(v >> 8));
    };
    u32(36 + samples);
    data.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    data.append("data");
    u32(samples);
    data.append(QByteArray(samples, char(128)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Whether a sound server answers, asked by its own client.
bool haveAudioDevice()
{
    static const bool answers = [] {
        QProcess pactl;
        pactl.setStandardOutputFile(QProcess::nullDevice());
        pactl.setStandardErrorFile(QProcess::nullDevice());
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        return pactl.waitForFinished(30000) && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    }();
    return answers;
}

using State = qtbackend::SoundServerStream::State;

} // namespace

// The sound plays in the background and reports nothing back; what cannot be played gives the
// desktop's alert sound instead. Run with and without an audio device.
class QtSoundPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void unplayableFileFallsBackToTheAlertSound_data();
    void unplayableFileFallsBackToTheAlertSound();
    void readableFileIsPlayedOrStandsInForWithoutAudioDevice();
    void eachShotReadsTheFileAnewAndStopsTheSoundBefore();
    void shotsInQuickSuccessionEachStopTheOneBefore();
    void gettingReadyOpensAPausedStreamThatTheShotPlaysThrough();
};

void QtSoundPlayerTest::unplayableFileFallsBackToTheAlertSound_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("not a waveform") << QByteArray("RIFF\x04\0\0\0JUNK", 12) << true;
}

void QtSoundPlayerTest::unplayableFileFallsBackToTheAlertSound()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QTemporaryDir folder;
    const QString path = folder.path() + "/schuss.wav";
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    qtbackend::QtSoundPlayer player;
    int alerts = 0;
    player.setFallback([&alerts] { ++alerts; });

    player.play(path.toStdString());
    QCOMPARE(alerts, 1);
    QVERIFY(player.samples().isEmpty());
    QCOMPARE(player.streamState(), State::Closed);
}

void QtSoundPlayerTest::readableFileIsPlayedOrStandsInForWithoutAudioDevice()
{
    QTemporaryDir folder;
    writeWave(folder.path() + "/schuss.wav", 800, 8000);
    qtbackend::QtSoundPlayer player;
    int alerts = 0;
    player.setFallback([&alerts] { ++alerts; });

    player.play((folder.path() + "/schuss.wav").toStdString());
    QCOMPARE(player.samples().size(), 800);
    QCOMPARE(player.format().sampleRate(), 8000);
    if (haveAudioDevice()) {
        QCOMPARE(player.streamState(), State::Opening);
        QTRY_COMPARE_WITH_TIMEOUT(player.streamState(), State::Playing, 30000);
        // It plays to its end in the background; the stream then waits, paused, for the next
        // shot, so that nothing runs while the user does nothing.
        QTRY_COMPARE_WITH_TIMEOUT(player.streamState(), State::Paused, 30000);
        QCOMPARE(alerts, 0);
    } else {
        // Told at once, or as soon as the event loop hears that no server answered.
        QTRY_COMPARE_WITH_TIMEOUT(alerts, 1, 30000);
        QCOMPARE(player.streamState(), State::Closed);
    }
}

void QtSoundPlayerTest::eachShotReadsTheFileAnewAndStopsTheSoundBefore()
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/schuss.wav";
    qtbackend::QtSoundPlayer player;
    int alerts = 0;
    player.setFallback([&alerts] { ++alerts; });
    const int alertsWhenPlayable = haveAudioDevice() ? 0 : 1;

    // Missing at the first shot, there at the second, replaced by another at the third.
    player.play(path.toStdString());
    QCOMPARE(alerts, 1);
    writeWave(path, 800, 8000);
    player.play(path.toStdString());
    QCOMPARE(player.samples().size(), 800);
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 1 + alertsWhenPlayable, 30000);
    // Two seconds long: still playing at the next shot.
    writeWave(path, 32000, 16000);
    player.play(path.toStdString());
    QCOMPARE(player.samples().size(), 32000);
    QCOMPARE(player.format().sampleRate(), 16000);
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 1 + 2 * alertsWhenPlayable, 30000);

    if (haveAudioDevice()) {
        // The sound still playing stops, and the new short one plays in its stead: the stream is
        // through with it long before the eight seconds of the sound before would have ended.
        writeWave(path, 128000, 16000);
        player.play(path.toStdString());
        QTest::qWait(200);
        QCOMPARE(player.streamState(), State::Playing);
        writeWave(path, 1600, 16000);
        QElapsedTimer sinceShot;
        sinceShot.start();
        player.play(path.toStdString());
        QCOMPARE(player.streamState(), State::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(player.streamState(), State::Paused, 30000);
        QCOMPARE_LT(sinceShot.elapsed(), 5000);
        // A file gone mid-sound ends the sound.
        writeWave(path, 128000, 16000);
        player.play(path.toStdString());
        QTRY_COMPARE_WITH_TIMEOUT(player.streamState(), State::Playing, 30000);
    }
    QFile::remove(path);
    player.play(path.toStdString());
    QVERIFY(player.samples().isEmpty());
    QVERIFY(player.streamState() != State::Playing);
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 2 + 2 * alertsWhenPlayable, 30000);
}

void QtSoundPlayerTest::shotsInQuickSuccessionEachStopTheOneBefore()
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/schuss.wav";
    writeWave(path, 32000, 16000);
    qtbackend::QtSoundPlayer player;
    int alerts = 0;
    player.setFallback([&alerts] { ++alerts; });

    // Releases with no event between them, then with the event loop running between them.
    for (int i = 0; i < 200; ++i) {
        player.play(path.toStdString());
    }
    for (int i = 0; i < 200; ++i) {
        player.play(path.toStdString());
        QTest::qWait(1);
    }
    QCOMPARE(player.samples().size(), 32000);
    if (haveAudioDevice()) {
        QCOMPARE(player.streamState(), State::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(player.streamState(), State::Paused, 30000);
        QCOMPARE(alerts, 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(alerts, 400, 30000);
    }
}

void QtSoundPlayerTest::gettingReadyOpensAPausedStreamThatTheShotPlaysThrough()
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/schuss.wav";
    qtbackend::QtSoundPlayer player;
    int alerts = 0;
    player.setFallback([&alerts] { ++alerts; });

    // A file that cannot be played is the shot's concern, not this one's.
    player.prepare(path.toStdString());
    QCOMPARE(player.streamState(), State::Closed);
    writeWave(path, 800, 8000);
    player.prepare(path.toStdString());
    QVERIFY(player.samples().isEmpty());
    if (!haveAudioDevice()) {
        QTRY_COMPARE_WITH_TIMEOUT(player.streamState(), State::Closed, 30000);
        QCOMPARE(alerts, 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(player.streamState(), State::Paused, 30000);
    QCOMPARE(alerts, 0);

    player.play(path.toStdString());
    QCOMPARE(player.streamState(), State::Playing);
    QTRY_COMPARE_WITH_TIMEOUT(player.streamState(), State::Paused, 30000);
    QCOMPARE(alerts, 0);
}

QTEST_MAIN(QtSoundPlayerTest)
#include "QtSoundPlayerTest.moc"
