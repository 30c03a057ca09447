#pragma once

namespace range {
class SoundPlayer;
}

namespace win32backend {

// Everything WinMain does: the start window and the message loop. Returns the program's exit
// status. The sound player is the program's own unless another is given.
int runMirator(range::SoundPlayer *sound = nullptr) noexcept;

} // namespace win32backend
