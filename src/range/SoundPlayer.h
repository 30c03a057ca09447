#pragma once

#include <string>

namespace range {

// Plays a sound file in the background. It returns at once, stops a sound of the program that
// still plays and reports nothing back: a file that cannot be played is not the shot's concern.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const std::string &fileName) = 0;
    // A shot with this file may follow soon: a player that needs time to get ready takes it now,
    // in the background, so that the shot sounds at once. Returns at once; nothing by default.
    virtual void prepare(const std::string &fileName) { static_cast<void>(fileName); }
};

} // namespace range
