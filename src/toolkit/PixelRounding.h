#pragma once

#include "Twips.h"

namespace toolkit {

// The one rule that turns twips into whole screen pixels, for every backend: twips × dpi / 1440
// (twips / 15 at 96 dpi), to the nearest pixel, ties to the even one, so 13867.5 twips lands on
// pixel 924. Positions far outside any screen are clamped, so nothing can overflow.
int twipsToPixels(float twips, int dotsPerInch = 96);

// Whole pixels back to twips at that density.
float pixelsToTwips(double pixels, int dotsPerInch = 96);

// The pixels [first, last) that an extent of twips may touch under the rule above, grown by one
// pixel on either side: what must be repainted when something there changed.
struct PixelSpan
{
    int first;
    int last;
};
PixelSpan coveringPixels(float start, float extent, int dotsPerInch = 96);

} // namespace toolkit
