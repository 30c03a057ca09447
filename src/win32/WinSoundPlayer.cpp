#include "WinSoundPlayer.h"

#include "WideText.h"

#include <windows.h>

#include <mmsystem.h>

namespace win32backend {

namespace {

using PlaySoundFunction = decltype(&PlaySoundW);

// winmm from the system folder, loaded at the first shot: as an import it would be loaded
// before the start window, which plays no sound, and delay that window's first frame.
PlaySoundFunction loadPlaySound()
{
    const HMODULE winmm = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (winmm == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<PlaySoundFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(winmm, "PlaySoundW")));
}

} // namespace

void WinSoundPlayer::play(const std::string &fileName)
{
    static const PlaySoundFunction playSound = loadPlaySound();
    // The wide call: a folder name outside the ANSI code page still finds its file. A missing
    // file, no sound device or no winmm at all is not the shot's concern.
    if (playSound != nullptr) {
        playSound(toWide(fileName).c_str(), nullptr, SND_ASYNC);
    }
}

} // namespace win32backend
