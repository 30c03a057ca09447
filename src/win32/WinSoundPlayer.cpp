#include "WinSoundPlayer.h"

#include "WideText.h"

#include <mmsystem.h>

#include <type_traits>

namespace win32backend {

static_assert(std::is_same_v<decltype(&PlaySoundW), BOOL(WINAPI *)(LPCWSTR, HMODULE, DWORD)>);

void WinSoundPlayer::loadWinmm()
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    // From the system folder only, never from the program's or the current folder.
    const HMODULE winmm = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (winmm != nullptr) {
        m_playSound = reinterpret_cast<PlaySoundFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(winmm, "PlaySoundW")));
    }
}

void WinSoundPlayer::prepare(const std::string &)
{
    loadWinmm();
}

void WinSoundPlayer::play(const std::string &fileName)
{
    loadWinmm();
    // The wide call: a folder name outside the ANSI code page still finds its file. A missing
    // file, no sound device or no winmm at all is not the shot's concern.
    if (m_playSound != nullptr) {
        m_playSound(toWide(fileName).c_str(), nullptr, SND_ASYNC);
    }
}

} // namespace win32backend
