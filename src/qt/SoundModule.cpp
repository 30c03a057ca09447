// The sound module's entry point; see SoundModule.h.
#include "SoundModule.h"
#include "QtSoundPlayer.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT range::SoundPlayer *miratorCreateSoundPlayer()
{
    return new qtbackend::QtSoundPlayer;
}
