#include "WebSoundPlayer.h"

#include "Page.h"

namespace webbackend {

void WebSoundPlayer::play(const std::string &fileName)
{
    // A missing file or no audio output is not the shot's concern; the page reports nothing.
    page::playSound(fileName.c_str());
}

} // namespace webbackend
