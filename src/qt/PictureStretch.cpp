/*
 * Stretches a picture to a device-pixel size by nearest neighbour, sampling under each target
 * pixel's centre. A column table is built once, then each row copies from the one source row its
 * centre falls on.
 */
#include "PictureStretch.h"

#include <vector>

namespace qtbackend {

namespace {

// The picture's pixel under the centre of device pixel i of n, for a picture of extent pixels.
int sourcePixel(int i, int n, int extent)
{
    // The centre (i + 0.5) / n is doubled to stay in integers, and 64-bit so it cannot overflow.
    // For example, n 3 and extent 2 give pixels 0, 1, 1.
    return static_cast<int>((2LL * i + 1) * extent / (2LL * n));
}

} // namespace

QImage stretchedPicture(const QImage &picture, QSize size)
{
    // An empty size or a null picture gives a null image.
    if (size.isEmpty() || picture.isNull()) {
        return QImage();
    }
    // In ARGB32 each pixel is one QRgb, which the row copy indexes directly.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage result(size, QImage::Format_ARGB32);
    std::vector<int> columns(static_cast<std::size_t>(size.width()));
    for (int x = 0; x < size.width(); ++x) {
        columns[static_cast<std::size_t>(x)] = sourcePixel(x, size.width(), source.width());
    }
    for (int y = 0; y < size.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(
            source.constScanLine(sourcePixel(y, size.height(), source.height())));
        auto *to = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            to[x] = from[columns[static_cast<std::size_t>(x)]];
        }
    }
    return result;
}

} // namespace qtbackend
