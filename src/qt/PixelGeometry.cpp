#include "PixelGeometry.h"

#include "toolkit/PixelScale.h"

namespace qtbackend {

// Logical pixels are 96 dpi pixels; the device pixel ratio scales them further.
int toPixels(float twips)
{
    return toolkit::PixelScale().toDevice(twips);
}

QRect toPixelRect(const toolkit::TwipRect &rect)
{
    return QRect(toPixels(rect.left), toPixels(rect.top), toPixels(rect.width),
                 toPixels(rect.height));
}

QRect coveringPixelRect(const toolkit::TwipRect &rect)
{
    const toolkit::PixelScale logical;
    const toolkit::PixelSpan x = logical.covering(rect.left, rect.width);
    const toolkit::PixelSpan y = logical.covering(rect.top, rect.height);
    return QRect(QPoint(x.first, y.first), QPoint(x.last - 1, y.last - 1));
}

} // namespace qtbackend
