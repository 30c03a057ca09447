#pragma once

#include "pictures/PictureNames.h"

#include <QImage>
#include <QSize>
#include <array>
#include <string_view>

namespace pictures {

struct Picture
{
    // Format_ARGB32_Premultiplied; transparent-colour pixels have alpha 0, all others alpha 255.
    QImage image;
    bool hasTransparentColour = false;
    QRgb transparentColour = 0;
};

// The embedded picture of that name as an image, made from its pixel table; throws
// std::invalid_argument for an unknown name.
Picture decodePicture(std::string_view name);

// The names in a fixed order, for tests and for windows that load all of theirs.
const std::array<std::string_view, 7> &pictureNames();

// Size in pixels, from the decoded picture.
QSize pictureSize(std::string_view name);

} // namespace pictures
