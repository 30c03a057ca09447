#pragma once

#include "toolkit/PixelScale.h"
#include "toolkit/Twips.h"

#include <QRect>

namespace qtbackend {

// One rule turns twips into logical pixels wherever a window or a button is placed: twips / 15,
// rounded to the nearest whole pixel, ties to the even one (13867.5 twips = 924.5 px -> 924).
// Positions far outside any screen are clamped, so no conversion can overflow.
int toPixels(float twips);
QRect toPixelRect(const toolkit::TwipRect &rect);

// Where an element is drawn, in device pixels: its corner and its size each by the scale's rule.
QRect toDeviceRect(const toolkit::TwipRect &rect, const toolkit::PixelScale &scale);

// The logical pixels that hold every device pixel of the rectangle.
QRect toLogicalRect(const QRect &device, const toolkit::PixelScale &scale);

// The logical pixels to repaint when something in the area changed: every device pixel it may
// touch, grown by a device pixel, and by a logical one more where Qt rounds logical rectangles to
// device pixels of a fractional scale.
QRect repaintRect(const toolkit::PixelRect &device, const toolkit::PixelScale &scale);
QRect coveringPixelRect(const toolkit::TwipRect &rect,
                        const toolkit::PixelScale &scale = toolkit::PixelScale());

} // namespace qtbackend
