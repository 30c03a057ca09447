/*
 * Tests that the lazy sound player maps its sound module into the process only when a pellet is
 * loaded, once the event loop is idle, or at the first shot. Mapping is judged from the kernel's
 * list of mapped files, not from QLibrary. The fake module's exported counters are read through a
 * second QLibrary on the same file. Those counters live in the module and keep counting across the
 * test functions of this one process, so later tests compare against values taken at their start.
 * Folders come from build-time macros: a fake module, a fake lacking the factory, and the real
 * module.
 */
#include "qt/LazySoundPlayer.h"
#include "qt/SoundModule.h"

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString moduleIn(const QString &folder)
{
    // The module's file name is fixed, so each folder holds at most one candidate.
    return QDir(folder).absoluteFilePath(QString::fromLatin1(qtbackend::soundModuleFileName));
}

// Whether the kernel has a file of this name mapped into the process: loaded for real, whatever
// Qt's own bookkeeping says.
bool mapped(const QString &name)
{
    // Matching is by substring of the whole maps text, so a bare name such as "libpulse.so" also
    // matches a versioned file such as "libpulse.so.0", and a full path matches only that file. If
    // the file cannot be opened, the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name.toUtf8());
}

// Runs the event loop as the program does, waiting for events between its turns, for a while.
void runEventLoopFor(int ms)
{
    // Events posted before the timer fires are handled in between, as in the program's own loop;
    // the loop ends only when the single-shot timer quits it.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename F> F resolved(QLibrary &library, const char *name)
{
    // resolve gives null for a missing symbol, and the cast keeps it null, hence the checks that
    // every resolved pointer is non-null before any call. Resolving also loads the library if it
    // is not loaded yet.
    return reinterpret_cast<F>(library.resolve(name));
}

} // namespace

// The sound module is loaded when a pellet is loaded, once the event loop is idle, or at the
// first shot, not before, and then plays every shot; without a module every shot gives the alert
// sound.
class LazySoundPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void firstShotLoadsTheModuleWhosePlayerTakesEveryShot();
    void gettingReadyLoadsTheModuleOnlyOnceTheEventLoopIsIdle();
    void withoutAWorkingModuleEveryShotGivesTheAlertSound_data();
    void withoutAWorkingModuleEveryShotGivesTheAlertSound();
    void realModuleBringsTheSoundStackOnlyAtTheFirstShot();
};

void LazySoundPlayerTest::firstShotLoadsTheModuleWhosePlayerTakesEveryShot()
{
    // This test must run first: it checks the module is not yet mapped and compares the counters
    // with absolute values.
    const QString module = moduleIn(QStringLiteral(MIRATOR_FAKE_SOUND_DIR));
    QVERIFY(QFileInfo::exists(module));
    int alerts = 0;
    auto sound = std::make_unique<qtbackend::LazySoundPlayer>(MIRATOR_FAKE_SOUND_DIR);
    sound->setFallback([&alerts] { ++alerts; });
    QVERIFY(!mapped(module));

    sound->play("/range/schuss.wav");
    QVERIFY(mapped(module));
    QVERIFY(sound->loaded() != nullptr);
    sound->play("/range/second.wav");

    // Opened only after the mapped checks above, because resolving symbols through it would load
    // the module by itself and make the first check pass or fail for the wrong reason.
    QLibrary fake(module);
    const auto made = resolved<int (*)()>(fake, "fakeSoundPlayersMade");
    const auto alive = resolved<int (*)()>(fake, "fakeSoundPlayersAlive");
    const auto plays = resolved<int (*)()>(fake, "fakeSoundPlays");
    const auto played = resolved<const char *(*)(int)>(fake, "fakeSoundPlayed");
    QVERIFY(made && alive && plays && played);
    QCOMPARE(made(), 1);
    QCOMPARE(plays(), 2);
    QCOMPARE(QByteArray(played(0)), QByteArray("/range/schuss.wav"));
    QCOMPARE(QByteArray(played(1)), QByteArray("/range/second.wav"));
    QCOMPARE(alerts, 0);

    // The player made from the module is destroyed together with the lazy player, bringing the
    // live count from 1 back to 0.
    QCOMPARE(alive(), 1);
    sound.reset();
    QCOMPARE(alive(), 0);
}

void LazySoundPlayerTest::gettingReadyLoadsTheModuleOnlyOnceTheEventLoopIsIdle()
{
    QLibrary fake(moduleIn(QStringLiteral(MIRATOR_FAKE_SOUND_DIR)));
    const auto plays = resolved<int (*)()>(fake, "fakeSoundPlays");
    const auto prepares = resolved<int (*)()>(fake, "fakeSoundPrepares");
    const auto prepared = resolved<const char *(*)(int)>(fake, "fakeSoundPrepared");
    QVERIFY(plays && prepares && prepared);
    // Baselines, because the first test has already played twice through the same loaded module.
    const int playsBefore = plays();
    const int preparesBefore = prepares();
    qtbackend::LazySoundPlayer sound(MIRATOR_FAKE_SOUND_DIR);
    int alerts = 0;
    sound.setFallback([&alerts] { ++alerts; });

    sound.prepare("/range/schuss.wav");
    QVERIFY(sound.loaded() == nullptr);
    // What was posted before the loop turns idle, a repaint among them, comes first.
    bool loadedBeforePostedEvents = true;
    // Posted after prepare; if loading happened straight away or ahead of posted events, the
    // lambda would see a loaded player and set the flag to true.
    QObject context;
    QMetaObject::invokeMethod(
        &context, [&] { loadedBeforePostedEvents = sound.loaded() != nullptr; },
        Qt::QueuedConnection);
    runEventLoopFor(200);
    QVERIFY(sound.loaded() != nullptr);
    QVERIFY(!loadedBeforePostedEvents);
    // The prepared paths are recorded in order, so this call's entry sits at index preparesBefore.
    QCOMPARE(prepares(), preparesBefore + 1);
    QCOMPARE(QByteArray(prepared(preparesBefore)), QByteArray("/range/schuss.wav"));

    // Ready once is enough; nothing sounds until the shot.
    sound.prepare("/range/schuss.wav");
    runEventLoopFor(100);
    // A second prepare with the module already loaded reaches the module's player no more; the
    // count stays at one above the baseline.
    QCOMPARE(prepares(), preparesBefore + 1);
    QCOMPARE(plays(), playsBefore);
    sound.play("/range/schuss.wav");
    QCOMPARE(plays(), playsBefore + 1);
    QCOMPARE(alerts, 0);
}

void LazySoundPlayerTest::withoutAWorkingModuleEveryShotGivesTheAlertSound_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("no module in the folder") << QString() << QByteArray();
    QTest::newRow("a file that is no library") << QString() << QByteArray("not a library\n");
    QTest::newRow("a library without the factory")
        << QStringLiteral(MIRATOR_FAKE_WITHOUT_FACTORY_DIR) << QByteArray();
}

void LazySoundPlayerTest::withoutAWorkingModuleEveryShotGivesTheAlertSound()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, written);
    QTemporaryDir empty;
    // An empty folder in the data means the fresh temporary folder, in which nothing exists unless
    // bytes are written below.
    if (folder.isEmpty()) {
        folder = empty.path();
    }
    // Non-empty bytes are written under the module's own file name, so a file exists there but
    // cannot be loaded as a library.
    if (!written.isEmpty()) {
        QFile file(moduleIn(folder));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(written);
    }
    qtbackend::LazySoundPlayer sound(folder.toStdString());
    int alerts = 0;
    sound.setFallback([&alerts] { ++alerts; });

    // Getting ready finds no module either, and tells nobody.
    sound.prepare("/range/schuss.wav");
    runEventLoopFor(100);
    QCOMPARE(alerts, 0);
    QVERIFY(sound.loaded() == nullptr);
    // Each shot without a module calls the fallback once and throws nothing: two shots give two
    // alerts, and no player is ever loaded.
    QVERIFY_THROWS_NO_EXCEPTION(sound.play("/range/schuss.wav"));
    QCOMPARE(alerts, 1);
    QVERIFY_THROWS_NO_EXCEPTION(sound.play("/range/schuss.wav"));
    QCOMPARE(alerts, 2);
    QVERIFY(sound.loaded() == nullptr);
}

void LazySoundPlayerTest::realModuleBringsTheSoundStackOnlyAtTheFirstShot()
{
    const QString module = moduleIn(QStringLiteral(MIRATOR_SOUND_MODULE_DIR));
    QVERIFY(QFileInfo::exists(module));
    // The library that reads the sound file, and the sound server's client.
    const QStringList stack{QStringLiteral("libQt6Multimedia.so"), QStringLiteral("libpulse.so")};
    QTemporaryDir folder;
    qtbackend::LazySoundPlayer sound(MIRATOR_SOUND_MODULE_DIR);
    int alerts = 0;
    sound.setFallback([&alerts] { ++alerts; });
    QVERIFY(!mapped(module));
    for (const QString &library : stack) {
        QVERIFY2(!mapped(library), qPrintable(library));
    }

    // The sound file sits in an empty temporary folder and need not exist; only which libraries
    // this first shot brings into the process is checked.
    sound.play((folder.path() + "/schuss.wav").toStdString());
    QVERIFY(mapped(module));
    for (const QString &library : stack) {
        QVERIFY2(mapped(library), qPrintable(library));
    }
    // Cast to QObject so the meta-object can name the player's class without this test depending
    // on its type.
    const auto *player = dynamic_cast<const QObject *>(sound.loaded());
    QVERIFY(player != nullptr);
    QCOMPARE(QByteArray(player->metaObject()->className()), QByteArray("qtbackend::QtSoundPlayer"));
    QCOMPARE(alerts, 0);
}

QTEST_MAIN(LazySoundPlayerTest)
#include "LazySoundPlayerTest.moc"
