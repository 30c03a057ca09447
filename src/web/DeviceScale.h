#pragma once

#include "toolkit/Twips.h"

namespace webbackend {

// Device pixels per logical pixel, and where twips land on them.
struct DeviceRect
{
    int left;
    int top;
    int width;
    int height;
};

class DeviceScale
{
public:
    explicit DeviceScale(double scale = 1) : m_scale(scale) {}

    double scale() const { return m_scale; }
    int toDevice(float twips) const;
    DeviceRect toDevice(const toolkit::TwipRect &rect) const;
    // The device pixels that a changed area may touch, one more on every side.
    DeviceRect covering(const toolkit::TwipRect &rect) const;
    // The twips of the logical pixel drawn on device pixel p.
    float toTwips(int devicePixel) const;

private:
    double m_scale;
};

} // namespace webbackend
