/*
 * Start-up tables of the range window: its fourteen pictures, its two buttons and their font,
 * which become form elements when the window is built.
 */
#include "RangeLayout.h"

namespace range {

// Holes and pellets, five of each, share a name and differ by index; holes start hidden and
// pellets shown.
const std::array<PictureRow, 14> kPictureRows = {{
    {"scheibe_klein", -1, "smallTarget", {4200, 2400, 720, 720}, true},
    {"diopter", -1, "rearSight", {2040, 2880, 2250, 2250}, false},
    {"ringkorn", -1, "ringFrontSight", {6120, 4680, 2250, 2250}, false},
    {"Scheibegross", -1, "largeTarget", {9840, 0, 8370, 8430}, true},
    {"schussloch", 0, "hole", {9480, 6600, 315, 315}, false},
    {"schussloch", 1, "hole", {9480, 6960, 315, 315}, false},
    {"schussloch", 2, "hole", {9480, 7320, 315, 315}, false},
    {"schussloch", 3, "hole", {9480, 7680, 315, 315}, false},
    {"schussloch", 4, "hole", {9480, 8040, 315, 315}, false},
    {"diabolo", 0, "pellet", {2880, 7680, 750, 750}, true},
    {"diabolo", 1, "pellet", {3840, 7680, 750, 750}, true},
    {"diabolo", 2, "pellet", {4800, 7680, 750, 750}, true},
    {"diabolo", 3, "pellet", {5760, 7680, 750, 750}, true},
    {"diabolo", 4, "pellet", {6720, 7680, 750, 750}, true},
}};

// cmdNeu lies left of cmdLaden but takes tab index 1, after it.
const std::array<ButtonRow, 2> kButtonRows = {{
    {"cmdLaden", "Laden", {1440, 7800, 1215, 495}, 0},
    {"cmdNeu", "Neu", {120, 7800, 1215, 495}, 1},
}};

const toolkit::ButtonFont kButtonFont{"MS Sans Serif", 12, true};

} // namespace range
