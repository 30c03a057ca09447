#pragma once

namespace toolkit {

// One logical pixel is 15 twips (1440 twips to the inch at 96 pixels per inch).
inline constexpr int kTwipsPerPixel = 15;

// A rectangle in twips, as the elements hold it.
struct TwipRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool contains(float x, float y) const
    {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
    bool operator==(const TwipRect &) const = default;
};

} // namespace toolkit
