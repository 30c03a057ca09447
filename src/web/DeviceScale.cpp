/*
 * Maps twips to device pixels at one scale and back, clamped and rounded to nearest with ties to
 * even. A rectangle rounds its edges rather than its size, covering widens the unrounded extent to
 * whole pixels plus one on each side, and toTwips inverts the drawing grid.
 */
#include "DeviceScale.h"

#include <algorithm>
#include <cmath>

namespace webbackend {

namespace {

constexpr double kLimit = 1 << 24;

double device(double twips, double scale)
{
    return std::clamp(twips * scale / toolkit::kTwipsPerPixel, -kLimit, kLimit);
}

int roundEven(double value)
{
    return std::isnan(value) ? 0 : static_cast<int>(std::nearbyint(value));
}

} // namespace

int DeviceScale::toDevice(float twips) const
{
    return roundEven(device(twips, m_scale));
}

DeviceRect DeviceScale::toDevice(const toolkit::TwipRect &rect) const
{
    const int left = toDevice(rect.left);
    const int top = toDevice(rect.top);
    // Size is the rounded far edge minus the rounded near edge, so rectangles that touch in twips
    // touch in pixels: at scale 1, left 7.5 and width 15 give 0.5 to 0, 1.5 to 2, width 2.
    return {left, top, roundEven(device(double(rect.left) + rect.width, m_scale)) - left,
            roundEven(device(double(rect.top) + rect.height, m_scale)) - top};
}

DeviceRect DeviceScale::covering(const toolkit::TwipRect &rect) const
{
    const int left = static_cast<int>(std::floor(device(rect.left, m_scale))) - 1;
    const int top = static_cast<int>(std::floor(device(rect.top, m_scale))) - 1;
    const int right =
        static_cast<int>(std::ceil(device(double(rect.left) + rect.width, m_scale))) + 1;
    const int bottom =
        static_cast<int>(std::ceil(device(double(rect.top) + rect.height, m_scale))) + 1;
    return {left, top, right - left, bottom - top};
}

float DeviceScale::toTwips(int devicePixel) const
{
    // The logical pixel L whose device pixels [round(L s), round((L+1) s)) hold p.
    auto start = [this](double logical) { return roundEven(logical * m_scale); };
    // A first guess near p / s, then the loops step down and up until round(L s) <= p <
    // round((L+1) s): at scale 1.5 and p 2, L is 1, since start(1) is 2 and start(2) is 3, giving
    // 15 twips.
    double logical = std::floor((devicePixel + 0.5) / m_scale);
    while (start(logical) > devicePixel) {
        logical -= 1;
    }
    while (start(logical + 1) <= devicePixel) {
        logical += 1;
    }
    return static_cast<float>(logical * toolkit::kTwipsPerPixel);
}

} // namespace webbackend
