#pragma once

#include "Twips.h"

#include <vector>

namespace toolkit {

// A span of whole device pixels [first, last).
struct PixelSpan
{
    int first;
    int last;
};

// Device pixels [left, right) across and [top, bottom) down.
struct PixelRect
{
    int left;
    int top;
    int right;
    int bottom;
};

// How twips meet the device pixels of one display: scale is the number of device pixels that one
// logical pixel (15 twips, a pixel at 96 dpi) covers: 1 at 96 dpi, 1.25 at 120 dpi or a scale
// factor of 1.25, devicePixelRatio times the page's zoom in a browser.
//
// Drawing and pointing use one grid, so that the aim that looks centred is the aim that is
// centred: logical pixel k is drawn over the device pixels [round(k * scale), round((k + 1) *
// scale)), and a pointer on any of them is at k * 15 twips. Sights and targets lie on whole
// logical pixels, so a pointer moved by whole device pixels can put a sight's centre exactly on a
// target's centre, where their drawn centres meet too; 10 twips to a device pixel at 144 dpi
// could never do that.
class PixelScale
{
public:
    explicit PixelScale(double devicePixelsPerLogicalPixel = 1.0);
    static PixelScale fromDotsPerInch(int dotsPerInch);

    double scale() const { return m_scale; }

    // The device pixel edge nearest to a position in twips, ties to the even one; at scale 1 a
    // hole's left of 13867.5 twips (924.5 px) lands on 924. Positions far beyond any screen are
    // clamped, so nothing can overflow.
    int toDevice(float twips) const;

    // Where an element of that extent is drawn: its corner and its size each by toDevice, so that
    // a picture keeps its natural size at scale 1 wherever it lies.
    PixelSpan span(float start, float extent) const;

    // Every device pixel that an extent may touch, grown by one on either side: what must be
    // repainted when something there changed.
    PixelSpan covering(float start, float extent) const;

    // What to repaint for areas that changed: each as covering() has it, and overlapping ones
    // joined. A moved element reports where it was and where it is, mostly the same pixels: one
    // rectangle around both repaints faster than the two apart.
    std::vector<PixelRect> repaintRects(const std::vector<TwipRect> &areas) const;

    // The pointer on device pixel p (counted from the client area's origin): the twips of the
    // logical pixel drawn over it.
    float pointerTwips(int devicePixel) const;

private:
    double device(double twips) const;

    double m_scale;
};

} // namespace toolkit
