#pragma once

#include "range/SoundPlayer.h"

#include <windows.h>

namespace win32backend {

// The shot sound through winmm: asynchronous, the file read at each call, the result ignored.
// winmm is loaded when a shot may follow (a pellet loaded), not with the program: the start
// window plays no sound, and as an import it would delay that window's first frame.
class WinSoundPlayer : public range::SoundPlayer
{
public:
    void play(const std::string &fileName) override;
    void prepare(const std::string &fileName) override;

private:
    using PlaySoundFunction = BOOL(WINAPI *)(LPCWSTR, HMODULE, DWORD);

    void loadWinmm();

    bool m_loaded = false;
    PlaySoundFunction m_playSound = nullptr;
};

} // namespace win32backend
