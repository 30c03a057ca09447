#pragma once

#include "range/SoundPlayer.h"

namespace win32backend {

// The shot sound through winmm: asynchronous, the file read at each call, the result ignored.
class WinSoundPlayer : public range::SoundPlayer
{
public:
    void play(const std::string &fileName) override;
};

} // namespace win32backend
