#include "pictures/PictureTable.h"

#include <QImageReader>
#include <QString>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace pictures {
namespace {

struct Entry
{
    std::string_view name;
    const char *resource;
};

// Every picture is lossless PNG, so what the program shows is exactly what the generator drew.
constexpr std::array<Entry, 7> kEntries{{
    {kBanner, ":/pictures/banner.png"},
    {kPellet, ":/pictures/pellet.png"},
    {kHole, ":/pictures/hole.png"},
    {kLargeTarget, ":/pictures/large_target.png"},
    {kRingFrontSight, ":/pictures/ring_front_sight.png"},
    {kRearSight, ":/pictures/rear_sight.png"},
    {kSmallTarget, ":/pictures/small_target.png"},
}};

const Entry &entryFor(std::string_view name)
{
    const auto it = std::find_if(kEntries.begin(), kEntries.end(),
                                 [name](const Entry &e) { return e.name == name; });
    if (it == kEntries.end())
        throw std::invalid_argument("unknown picture: " + std::string(name));
    return *it;
}

} // namespace

Picture decodePicture(std::string_view name)
{
    const Entry &entry = entryFor(name);
    // Read as PNG and nothing else: guessing the format would load every image format plugin
    // before the built-in PNG reader is asked.
    QImageReader reader(QString::fromLatin1(entry.resource), "png");
    reader.setAutoDetectImageFormat(false);
    QImage decoded = reader.read();
    if (decoded.isNull())
        throw std::runtime_error("embedded picture cannot be decoded: " + std::string(name));

    Picture picture;
    // A palette picture marks its transparent colour by the one palette entry that has alpha 0.
    for (const QRgb colour : decoded.colorTable()) {
        if (qAlpha(colour) != 0)
            continue;
        if (picture.hasTransparentColour)
            throw std::runtime_error("picture has more than one transparent colour: " +
                                     std::string(name));
        picture.hasTransparentColour = true;
        picture.transparentColour = qRgb(qRed(colour), qGreen(colour), qBlue(colour));
    }
    decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
    picture.image = std::move(decoded);
    return picture;
}

const std::array<std::string_view, 7> &pictureNames()
{
    static const std::array<std::string_view, 7> names = [] {
        std::array<std::string_view, 7> result;
        std::transform(kEntries.begin(), kEntries.end(), result.begin(),
                       [](const Entry &e) { return e.name; });
        return result;
    }();
    return names;
}

QSize pictureSize(std::string_view name)
{
    return decodePicture(name).image.size();
}

} // namespace pictures
