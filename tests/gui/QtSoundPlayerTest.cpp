#include "qt/QtSoundPlayer.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

namespace {

// A short silent waveform file: 8 kHz, 8 bits, mono.
void writeWave(const QString &path)
{
    const std::uint32_t samples = 800;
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
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    data.append("data");
    u32(samples);
    data.append(QByteArray(samples, char(128)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

// The sound plays in the background and reports nothing back; what cannot be played gives the
// desktop's alert sound instead.
class QtSoundPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void missingFileFallsBackToTheAlertSound();
    void readableFileIsPlayedOrStandsInForWithoutAudioDevice();
    void eachShotReadsTheFileAnewAndStopsTheSoundBefore();
};

void QtSoundPlayerTest::missingFileFallsBackToTheAlertSound()
{
    QTemporaryDir folder;
    qtbackend::QtSoundPlayer player;
    int alerts = 0;
    player.setFallback([&alerts] { ++alerts; });

    player.play((folder.path() + "/schuss.wav").toStdString());
    QCOMPARE(alerts, 0);
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 1, 30000);
    QCOMPARE(player.current()->status(), QSoundEffect::Error);
}

void QtSoundPlayerTest::readableFileIsPlayedOrStandsInForWithoutAudioDevice()
{
    QTemporaryDir folder;
    writeWave(folder.path() + "/schuss.wav");
    qtbackend::QtSoundPlayer player;
    int alerts = 0;
    player.setFallback([&alerts] { ++alerts; });

    player.play((folder.path() + "/schuss.wav").toStdString());
    QTRY_COMPARE_WITH_TIMEOUT(player.current()->status(), QSoundEffect::Ready, 30000);
    QCOMPARE(alerts, QMediaDevices::defaultAudioOutput().isNull() ? 1 : 0);
}

void QtSoundPlayerTest::eachShotReadsTheFileAnewAndStopsTheSoundBefore()
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/schuss.wav";
    qtbackend::QtSoundPlayer player;
    int alerts = 0;
    player.setFallback([&alerts] { ++alerts; });

    // Missing at the first shot, there at the second: the file is read at each shot.
    player.play(path.toStdString());
    QPointer<const QSoundEffect> first = player.current();
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 1, 30000);
    writeWave(path);
    player.play(path.toStdString());
    QVERIFY(first.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(player.current()->status(), QSoundEffect::Ready, 30000);
}

QTEST_MAIN(QtSoundPlayerTest)
#include "QtSoundPlayerTest.moc"
