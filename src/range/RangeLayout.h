#pragma once

#include "toolkit/PushButton.h"
#include "toolkit/Twips.h"

#include <array>
#include <string_view>

namespace range {

inline constexpr float kClientWidth = 18225;
inline constexpr float kClientHeight = 8430;
inline constexpr std::string_view kCaption = "Mirator 1.0";

// One picture element of the range window, with the place it has when the window is created.
struct PictureRow
{
    std::string_view name;
    int index; // -1 outside an element array
    std::string_view picture;
    toolkit::TwipRect rect;
    bool visible;
};

struct ButtonRow
{
    std::string_view name;
    std::string_view caption;
    toolkit::TwipRect rect;
    int tabIndex;
};

// Bottom of the stacking order first.
extern const std::array<PictureRow, 14> kPictureRows;
// In creation order; the later lies above the earlier.
extern const std::array<ButtonRow, 2> kButtonRows;
extern const toolkit::ButtonFont kButtonFont;

// Where every load puts the sights (top-left corners).
inline constexpr float kRingkornStartLeft = 6240;
inline constexpr float kRingkornStartTop = 4680;
inline constexpr float kDiopterStartLeft = 2880;
inline constexpr float kDiopterStartTop = 2400;

inline constexpr int kPelletsPerSeries = 5;

} // namespace range
