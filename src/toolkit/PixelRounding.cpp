#include "PixelRounding.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

constexpr double kTwipsPerInch = 1440;
// Far beyond any screen, yet small enough that sums of pixel values stay inside int.
constexpr double kPixelLimit = 1 << 24;

// At 96 dpi the product is exact and the quotient is the same double as twips / 15.
double pixels(double twips, int dotsPerInch)
{
    return std::clamp(twips * dotsPerInch / kTwipsPerInch, -kPixelLimit, kPixelLimit);
}

int whole(double value)
{
    // NaN cannot come from the model's checked arithmetic; treat it as the origin all the same.
    return std::isnan(value) ? 0 : static_cast<int>(value);
}

} // namespace

int twipsToPixels(float twips, int dotsPerInch)
{
    // std::nearbyint follows the current rounding mode, which is round to nearest, ties to even.
    return whole(std::nearbyint(pixels(twips, dotsPerInch)));
}

float pixelsToTwips(double pixels, int dotsPerInch)
{
    return static_cast<float>(pixels * kTwipsPerInch / dotsPerInch);
}

PixelSpan coveringPixels(float start, float extent, int dotsPerInch)
{
    const double end = static_cast<double>(start) + static_cast<double>(extent);
    return {whole(std::floor(pixels(start, dotsPerInch))) - 1,
            whole(std::ceil(pixels(end, dotsPerInch))) + 1};
}

} // namespace toolkit
