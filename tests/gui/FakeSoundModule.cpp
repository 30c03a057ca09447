// A sound module for LazySoundPlayerTest: its players only write down what they are asked to
// play or get ready for, and the test reads that back through the functions below. Built without
// its factory, it is a library that loads but is no sound module.
#include "range/SoundPlayer.h"

#include <QtGlobal>

#include <string>
#include <vector>

namespace {

std::vector<std::string> played;
std::vector<std::string> prepared;
int made = 0;
int alive = 0;

class RecordingSoundPlayer : public range::SoundPlayer
{
public:
    RecordingSoundPlayer()
    {
        ++made;
        ++alive;
    }
    ~RecordingSoundPlayer() override { --alive; }

    void play(const std::string &fileName) override { played.push_back(fileName); }
    void prepare(const std::string &fileName) override { prepared.push_back(fileName); }
};

} // namespace

#ifndef MIRATOR_FAKE_WITHOUT_FACTORY
extern "C" Q_DECL_EXPORT range::SoundPlayer *miratorCreateSoundPlayer()
{
    return new RecordingSoundPlayer;
}
#endif

extern "C" Q_DECL_EXPORT int fakeSoundPlayersMade()
{
    return made;
}

extern "C" Q_DECL_EXPORT int fakeSoundPlayersAlive()
{
    return alive;
}

extern "C" Q_DECL_EXPORT int fakeSoundPlays()
{
    return static_cast<int>(played.size());
}

extern "C" Q_DECL_EXPORT const char *fakeSoundPlayed(int index)
{
    return played.at(static_cast<std::size_t>(index)).c_str();
}

extern "C" Q_DECL_EXPORT int fakeSoundPrepares()
{
    return static_cast<int>(prepared.size());
}

extern "C" Q_DECL_EXPORT const char *fakeSoundPrepared(int index)
{
    return prepared.at(static_cast<std::size_t>(index)).c_str();
}
