#pragma once

#include <QImage>
#include <QSize>

namespace qtbackend {

// A picture stretched to a size in device pixels, nearest neighbour: each device pixel shows the
// picture's pixel under its centre, so that a picture keeps its middle where its rectangle has
// it. Qt's fast scaling takes the pixel under each device pixel's left edge, which at 150 %
// draws a sight up to half a picture pixel right of and below where it lies.
QImage stretchedPicture(const QImage &picture, QSize size);

} // namespace qtbackend
