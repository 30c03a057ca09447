#pragma once

#include "range/SoundPlayer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

namespace qtbackend {

// Stands in for the sound player until the first shot or a request to get ready, then loads the
// sound module from the given folder and hands every sound to the player it makes. A module that is
// missing or broken gives the desktop's alert sound at each shot instead; nothing is reported back.
class LazySoundPlayer : public QObject, public range::SoundPlayer
{
public:
    explicit LazySoundPlayer(std::string folder);
    ~LazySoundPlayer() override;

    void play(const std::string &fileName) override;
    // Loads the module and gets its player ready once everything already posted has been done,
    // the repaint of the window that asked among it, so that the shot that follows sounds at once.
    void prepare(const std::string &fileName) override;

    // What plays instead when there is no module to play; QApplication::beep by default.
    void setFallback(std::function<void()> fallback);
    // The player the module made: none before the first shot or getting ready, nor when the
    // module failed.
    const range::SoundPlayer *loaded() const { return m_player.get(); }

protected:
    bool event(QEvent *event) override;

private:
    void load();

    std::string m_folder;
    std::function<void()> m_fallback;
    std::unique_ptr<range::SoundPlayer> m_player;
    bool m_tried = false;
    // The file last asked to get ready for.
    std::string m_toPrepare;
};

} // namespace qtbackend
