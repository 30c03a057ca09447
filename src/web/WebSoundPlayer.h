#pragma once

#include "range/SoundPlayer.h"

namespace webbackend {

// The shot sound through Web Audio, on the page's side.
class WebSoundPlayer : public range::SoundPlayer
{
public:
    void play(const std::string &fileName) override;
};

} // namespace webbackend
