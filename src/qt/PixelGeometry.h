#pragma once

#include "toolkit/Twips.h"

#include <QRect>

namespace qtbackend {

// One rule turns twips into logical pixels wherever something is drawn or placed: twips / 15,
// rounded to the nearest whole pixel, ties to the even one (13867.5 twips = 924.5 px -> 924).
// Positions far outside any screen are clamped, so no conversion can overflow.
int toPixels(float twips);

// Where an element or a button is drawn: its corner by toPixels, its size by the same rule.
QRect toPixelRect(const toolkit::TwipRect &rect);

// Every pixel that a changed area may touch under the rounding above, grown by one pixel.
QRect coveringPixelRect(const toolkit::TwipRect &rect);

} // namespace qtbackend
