#include "WinSoundPlayer.h"

#include "WideText.h"

#include <windows.h>

#include <mmsystem.h>

namespace win32backend {

void WinSoundPlayer::play(const std::string &fileName)
{
    // The wide call: a folder name outside the ANSI code page still finds its file. A missing
    // file or no sound device is not the shot's concern.
    PlaySoundW(toWide(fileName).c_str(), nullptr, SND_ASYNC);
}

} // namespace win32backend
