#include "PixelScale.h"

#include "Twips.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// Far beyond any screen, yet small enough that sums of pixel values stay inside int.
constexpr double kPixelLimit = 1 << 24;

int whole(double value)
{
    // NaN cannot come from the model's checked arithmetic; treat it as the origin all the same.
    return std::isnan(value) ? 0 : static_cast<int>(value);
}

} // namespace

PixelScale::PixelScale(double devicePixelsPerLogicalPixel)
    : m_scale(devicePixelsPerLogicalPixel > 0 ? devicePixelsPerLogicalPixel : 1.0)
{
}

PixelScale PixelScale::fromDotsPerInch(int dotsPerInch)
{
    return PixelScale(dotsPerInch > 0 ? dotsPerInch / 96.0 : 1.0);
}

// Twips to device pixels, not yet rounded. With twips of a float and the usual scales (1, 1.25,
// 1.5, 1.75, 2) the product is exact and the quotient rounded once: at 96 dpi it is the same double
// as twips / 15, at any dpi the same as twips * dpi / 1440.
double PixelScale::device(double twips) const
{
    return std::clamp(twips * m_scale / kTwipsPerPixel, -kPixelLimit, kPixelLimit);
}

int PixelScale::toDevice(float twips) const
{
    // std::nearbyint follows the current rounding mode, which is round to nearest, ties to even.
    return whole(std::nearbyint(device(twips)));
}

PixelSpan PixelScale::span(float start, float extent) const
{
    const int first = toDevice(start);
    return {first, first + toDevice(extent)};
}

PixelSpan PixelScale::covering(float start, float extent) const
{
    const double end = static_cast<double>(start) + static_cast<double>(extent);
    return {whole(std::floor(device(start))) - 1, whole(std::ceil(device(end))) + 1};
}

std::vector<PixelRect> PixelScale::repaintRects(const std::vector<TwipRect> &areas) const
{
    const auto overlap = [](const PixelRect &a, const PixelRect &b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    std::vector<PixelRect> rects;
    for (const TwipRect &area : areas) {
        const PixelSpan x = covering(area.left, area.width);
        const PixelSpan y = covering(area.top, area.height);
        PixelRect rect{x.first, y.first, x.last, y.last};
        for (auto it = rects.begin(); it != rects.end();) {
            if (overlap(*it, rect)) {
                rect = {std::min(rect.left, it->left), std::min(rect.top, it->top),
                        std::max(rect.right, it->right), std::max(rect.bottom, it->bottom)};
                it = rects.erase(it);
            } else {
                ++it;
            }
        }
        rects.push_back(rect);
    }
    return rects;
}

float PixelScale::pointerTwips(int devicePixel) const
{
    // The last logical pixel whose drawn span starts at or before the device pixel.
    const auto drawnAt = [this](double logical) {
        return std::nearbyint(device(logical * kTwipsPerPixel));
    };
    const double pixel = std::clamp<double>(devicePixel, -kPixelLimit + 1, kPixelLimit - 1);
    double logical = std::floor(pixel / m_scale);
    while (drawnAt(logical + 1) <= pixel) {
        ++logical;
    }
    while (drawnAt(logical) > pixel) {
        --logical;
    }
    return static_cast<float>(logical * kTwipsPerPixel);
}

} // namespace toolkit
