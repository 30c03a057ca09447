#pragma once

#include "ChangeSink.h"
#include "PictureElement.h"
#include "PushButton.h"
#include "Twips.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

// What changed on a form since the backend last asked: the areas to repaint, in twips, and
// whether a button's state must be shown anew.
struct FormChanges
{
    std::vector<TwipRect> areas;
    bool buttons = false;
};

// Mouse button values as the handlers receive them.
enum MouseButton : std::int16_t {
    LeftButton = 1,
    RightButton = 2,
    MiddleButton = 4,
};

// A window's content: picture elements in stacking order and push buttons above them all. It
// routes the mouse to its elements and holds the mouse for the element that took a press.
class Form : public ChangeSink
{
public:
    Form(std::string name, std::string caption, float clientWidth, float clientHeight);

    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    const std::string &name() const { return m_name; }
    const std::string &caption() const { return m_caption; }
    float clientWidth() const { return m_clientWidth; }
    float clientHeight() const { return m_clientHeight; }

    // Each element added lies above those added before.
    PictureElement &addPicture(std::string name, std::string picture, TwipRect rect, bool visible);
    PushButton &addButton(std::string name, std::string caption, ButtonFont font, TwipRect rect,
                          int tabIndex);

    // Bottom to top.
    const std::vector<std::unique_ptr<PictureElement>> &pictures() const { return m_pictures; }
    const std::vector<std::unique_ptr<PushButton>> &buttons() const { return m_buttons; }
    PictureElement *picture(const std::string &name) const;
    PushButton *button(const std::string &name) const;

    // The topmost visible element whose rectangle holds the point, transparent pixels included.
    PictureElement *elementAt(float x, float y) const;
    PictureElement *mouseHolder() const { return m_holder; }

    // Pointer positions in twips from the client area's top-left corner. Handlers may throw
    // RuntimeError; it passes through unchanged.
    void mouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void mouseMove(std::int16_t buttons, std::int16_t shift, float x, float y);
    void mouseUp(std::int16_t button, std::int16_t shift, float x, float y);

    FormChanges takeChanges();
    bool hasChanges() const { return !m_changes.areas.empty() || m_changes.buttons; }

    void areaChanged(const TwipRect &area) override;
    void buttonChanged() override;

private:
    PictureElement *target(float x, float y) const;
    static void deliver(const MouseHandler &handler, const PictureElement &element,
                        std::int16_t button, std::int16_t shift, float x, float y);

    std::string m_name;
    std::string m_caption;
    float m_clientWidth;
    float m_clientHeight;
    std::vector<std::unique_ptr<PictureElement>> m_pictures;
    std::vector<std::unique_ptr<PushButton>> m_buttons;
    // Null while a press on bare ground holds the mouse.
    PictureElement *m_holder = nullptr;
    std::int16_t m_buttonsHeld = 0;
    FormChanges m_changes;
};

} // namespace toolkit
