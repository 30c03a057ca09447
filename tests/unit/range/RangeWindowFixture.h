#pragma once

#include "range/RangeWindow.h"
#include "range/SoundPlayer.h"

#include "SoundPlayers.h"

#include "toolkit/Form.h"
#include "toolkit/PictureElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rangetest {

// The folder and the name are joined with the platform's separator and nothing else.
#ifdef _WIN32
inline constexpr const char *kProgramFolder = "C:\\Mirator";
inline constexpr const char *kSoundInFolder = "C:\\Mirator\\schuss.wav";
inline constexpr const char *kFolderEndingInSeparator = "E:\\";
inline constexpr const char *kSoundAfterTwoSeparators = "E:\\\\schuss.wav";
#else
inline constexpr const char *kProgramFolder = "/opt/mirator";
inline constexpr const char *kSoundInFolder = "/opt/mirator/schuss.wav";
inline constexpr const char *kFolderEndingInSeparator = "/media/stick/";
inline constexpr const char *kSoundAfterTwoSeparators = "/media/stick//schuss.wav";
#endif

using testsupport::RecordingSoundPlayer;

// Geometry of the window as laid out, in twips.
inline constexpr float kSightSize = 2250;
inline constexpr float kHoleSize = 315;
inline constexpr float kLargeTargetCentreX = 14025;
inline constexpr float kLargeTargetCentreY = 4215;
// Sight corners that put a sight's centre on the small target's centre (4560, 2760).
inline constexpr float kCentredLeft = 3435;
inline constexpr float kCentredTop = 1635;

inline float centreX(const toolkit::PictureElement &element)
{
    return element.Left() + element.Width() / 2;
}

inline float centreY(const toolkit::PictureElement &element)
{
    return element.Top() + element.Height() / 2;
}

class RangeWindowTest : public testing::Test
{
protected:
    static constexpr std::int16_t kLeft = toolkit::LeftButton;

    void load() { window.cmdLaden.click(); }
    void startNewSeries() { window.cmdNeu.click(); }

    // A press and release on the ring front sight without moving: the rear sight appears.
    void showRearSight()
    {
        window.ringkorn_MouseDown(kLeft, 0, 100, 100);
        window.ringkorn_MouseUp(kLeft, 0, 100, 100);
    }

    void release() { window.diopter_MouseUp(kLeft, 0, 0, 0); }

    // Load, raise the rear sight, place both sights and release the shot.
    void shootWith(float ringLeft, float ringTop, float diopterLeft, float diopterTop)
    {
        load();
        showRearSight();
        window.ringkorn.Move(ringLeft, ringTop);
        window.diopter.Move(diopterLeft, diopterTop);
        release();
    }

    toolkit::PictureElement &hole(int index)
    {
        return window.schussloch(static_cast<short>(index));
    }

    RecordingSoundPlayer sound;
    range::RangeWindow window{sound, kProgramFolder};
};

} // namespace rangetest
