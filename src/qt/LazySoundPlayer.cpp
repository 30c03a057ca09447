#include "LazySoundPlayer.h"

#include "SoundModule.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLibrary>

#include <utility>

namespace qtbackend {

LazySoundPlayer::LazySoundPlayer(std::string folder)
    : m_folder(std::move(folder)), m_fallback(&QApplication::beep)
{
}

namespace {

const QEvent::Type kPrepareEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

LazySoundPlayer::~LazySoundPlayer() = default;

void LazySoundPlayer::setFallback(std::function<void()> fallback)
{
    m_fallback = std::move(fallback);
}

void LazySoundPlayer::load()
{
    // One attempt only: a module that failed once is not looked for at every shot.
    m_tried = true;
    // An absolute path is tried as it stands, before any library search path.
    QLibrary module(QDir(QString::fromStdString(m_folder))
                        .absoluteFilePath(QString::fromLatin1(soundModuleFileName)));
    const auto create = reinterpret_cast<SoundModuleFactory>(module.resolve(soundModuleFactory));
    if (create) {
        m_player.reset(create());
    }
    // The module is never unloaded: the player's code lives in it until the program ends.
}

void LazySoundPlayer::prepare(const std::string &fileName)
{
    if (m_toPrepare == fileName) {
        return;
    }
    m_toPrepare = fileName;
    // Behind every event posted so far, repaints included, which Qt posts at low priority.
    QCoreApplication::postEvent(this, new QEvent(kPrepareEvent), Qt::LowEventPriority - 1);
}

bool LazySoundPlayer::event(QEvent *event)
{
    if (event->type() != kPrepareEvent) {
        return QObject::event(event);
    }
    if (!m_tried) {
        load();
    }
    if (m_player) {
        m_player->prepare(m_toPrepare);
    }
    return true;
}

void LazySoundPlayer::play(const std::string &fileName)
{
    if (!m_tried) {
        load();
    }
    if (m_player) {
        m_player->play(fileName);
    } else if (m_fallback) {
        m_fallback();
    }
}

} // namespace qtbackend
