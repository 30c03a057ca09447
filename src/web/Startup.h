#pragma once

namespace range {
class SoundPlayer;
}

namespace webbackend {

// Creates the program and shows its start window; the page's events do the rest. A test build
// passes a sound player of its own.
void runMirator(range::SoundPlayer *sound = nullptr) noexcept;

} // namespace webbackend
