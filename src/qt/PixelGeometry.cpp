#include "PixelGeometry.h"

#include <algorithm>
#include <cmath>

namespace qtbackend {

namespace {

// Far beyond any screen, yet small enough that sums of pixel values stay inside int.
constexpr double kPixelLimit = 1 << 24;

double pixels(float twips)
{
    return std::clamp(static_cast<double>(twips) / toolkit::kTwipsPerPixel, -kPixelLimit,
                      kPixelLimit);
}

int whole(double value)
{
    // NaN cannot come from the model's checked arithmetic; treat it as the origin all the same.
    return std::isnan(value) ? 0 : static_cast<int>(value);
}

} // namespace

int toPixels(float twips)
{
    // std::nearbyint follows the current rounding mode, which is round to nearest, ties to even.
    return whole(std::nearbyint(pixels(twips)));
}

QRect toPixelRect(const toolkit::TwipRect &rect)
{
    return QRect(toPixels(rect.left), toPixels(rect.top), toPixels(rect.width),
                 toPixels(rect.height));
}

QRect coveringPixelRect(const toolkit::TwipRect &rect)
{
    const int left = whole(std::floor(pixels(rect.left))) - 1;
    const int top = whole(std::floor(pixels(rect.top))) - 1;
    const int right = whole(std::ceil(pixels(rect.left + rect.width))) + 1;
    const int bottom = whole(std::ceil(pixels(rect.top + rect.height))) + 1;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace qtbackend
