#pragma once

#include "Twips.h"

#include <cstdint>
#include <functional>
#include <string>

namespace toolkit {

class ChangeSink;

// Button and shift state are the 16-bit values of the mouse events; X and Y are twips relative
// to the element's top-left corner.
using MouseHandler = std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;

// A rectangle on a form that shows one picture at natural size. It has no window of its own.
class PictureElement
{
public:
    PictureElement(std::string name, std::string picture, float left, float top, float width,
                   float height, bool visible);

    PictureElement(const PictureElement &) = delete;
    PictureElement &operator=(const PictureElement &) = delete;

    const std::string &name() const { return m_name; }
    const std::string &picture() const { return m_picture; }

    float Left() const { return m_rect.left; }
    float Top() const { return m_rect.top; }
    float Width() const { return m_rect.width; }
    float Height() const { return m_rect.height; }
    bool Visible() const { return m_visible; }
    TwipRect rect() const { return m_rect; }

    void setVisible(bool visible);
    // The top arrives in double precision and is stored as a float, like the left; the size stays.
    void Move(float left, double top);

    MouseHandler MouseDown;
    MouseHandler MouseMove;
    MouseHandler MouseUp;
    // The mouse that a press on this element held was taken away before any release: the platform
    // cancelled the hold, or the release was lost on the way. Called once per lost hold.
    std::function<void()> HoldLost;

    void setChangeSink(ChangeSink *sink) { m_sink = sink; }

private:
    void reportArea() const;

    std::string m_name;
    std::string m_picture;
    TwipRect m_rect;
    bool m_visible;
    ChangeSink *m_sink = nullptr;
};

} // namespace toolkit
