#pragma once

#include "range/SoundPlayer.h"

namespace qtbackend {

// The sound player and the sound stack it needs live in a module of their own beside the
// executable, loaded at the first shot: a program that never shoots starts without them.
inline constexpr char soundModuleFileName[] = "mirator-sound.so";
// The module's one entry point, a C name so that it is found without knowing the compiler: it
// makes a player on the heap that the caller owns.
inline constexpr char soundModuleFactory[] = "miratorCreateSoundPlayer";
using SoundModuleFactory = range::SoundPlayer *(*)();

} // namespace qtbackend
