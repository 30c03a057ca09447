/*
 * Converts twip rectangles into Qt rectangles of logical or device pixels, and device rectangles
 * back into the logical pixels a repaint must cover. toPixels and toPixelRect use a default
 * PixelScale. The others take the window's scale, and repaintRect widens its result only where
 * that scale is fractional.
 */
#include "PixelGeometry.h"

#include <cmath>

namespace qtbackend {

// Logical pixels are 96 dpi pixels; the device pixel ratio scales them further.
int toPixels(float twips)
{
    return toolkit::PixelScale().toDevice(twips);
}

QRect toPixelRect(const toolkit::TwipRect &rect)
{
    return toDeviceRect(rect, toolkit::PixelScale());
}

QRect toDeviceRect(const toolkit::TwipRect &rect, const toolkit::PixelScale &scale)
{
    const toolkit::PixelSpan x = scale.span(rect.left, rect.width);
    const toolkit::PixelSpan y = scale.span(rect.top, rect.height);
    // The spans end exclusively while QRect's bottom-right is inclusive, hence the minus one.
    return QRect(QPoint(x.first, y.first), QPoint(x.last - 1, y.last - 1));
}

QRect toLogicalRect(const QRect &device, const toolkit::PixelScale &scale)
{
    const double s = scale.scale();
    const auto first = [s](int pixel) { return static_cast<int>(std::floor(pixel / s)); };
    const auto last = [s](int pixel) { return static_cast<int>(std::ceil(pixel / s)); };
    // For example, at 1.5 device pixels 3 to 5 give logical floor(3 / 1.5) = 2 to ceil(6 / 1.5) -
    // 1 = 3.
    return QRect(QPoint(first(device.left()), first(device.top())),
                 QPoint(last(device.right() + 1) - 1, last(device.bottom() + 1) - 1));
}

QRect repaintRect(const toolkit::PixelRect &device, const toolkit::PixelScale &scale)
{
    const QRect logical = toLogicalRect(
        QRect(QPoint(device.left, device.top), QPoint(device.right - 1, device.bottom - 1)), scale);
    // A whole scale such as 2 maps logical pixels onto device pixels exactly, while a fractional
    // one gets a logical pixel of margin on each side.
    const bool whole = scale.scale() == std::floor(scale.scale());
    return whole ? logical : logical.adjusted(-1, -1, 1, 1);
}

QRect coveringPixelRect(const toolkit::TwipRect &rect, const toolkit::PixelScale &scale)
{
    const toolkit::PixelSpan x = scale.covering(rect.left, rect.width);
    const toolkit::PixelSpan y = scale.covering(rect.top, rect.height);
    // covering's ends are exclusive, like the right and bottom that repaintRect takes.
    return repaintRect({x.first, y.first, x.last, y.last}, scale);
}

} // namespace qtbackend
