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
};

} // namespace range
