#pragma once

#include "ChangeSink.h"
#include "KeyboardFocus.h"
#include "MouseRouter.h"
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
    // The form moved the keyboard focus by itself (see focus()); the backend shows it anew.
    bool focus = false;
};

// A window's content: picture elements in stacking order and push buttons above them all. It
// routes the mouse to its elements, holds the mouse for the element that took a press, and keeps
// the keyboard focus among its buttons.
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

    // The topmost visible element whose rectangle holds the point, transparent pixels included,
    // unless a visible button lies over the point: buttons cover every picture element, also while
    // disabled.
    PictureElement *elementAt(float x, float y) const;
    PushButton *buttonAt(float x, float y) const;
    PictureElement *mouseHolder() const { return m_mouse.holder(); }
    // Whether a press is held: by an element, or by the form itself for a press on bare ground or
    // on a button.
    bool holdsMouse() const { return m_mouse.holds(); }

    // Pointer positions in twips from the client area's top-left corner. Handlers may throw
    // RuntimeError; it passes through unchanged. A release of a button the form never saw pressed
    // reaches nobody.
    void mouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void mouseMove(std::int16_t buttons, std::int16_t shift, float x, float y);
    void mouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    // The platform took the mouse away (another window captured it, the hold was cancelled): the
    // hold ends at once. The holder receives no release, because the user released nothing on it,
    // but learns once through its HoldLost that the hold is over; the next press is routed afresh.
    void cancelHold();
    // The buttons that the platform reports down with an event. A held button that is not down
    // lost its release on the way (the window was hidden meanwhile): the hold ends as by
    // cancelHold().
    void buttonsDown(std::int16_t buttons);
    // A press, move or release as a platform reports it: with the buttons it says are down once
    // the event happened. Each first tells buttonsDown() what was down before the event (not yet
    // the pressed button; still the released one), then routes the event.
    void reportPress(std::int16_t button, std::int16_t downNow, std::int16_t shift, float x,
                     float y);
    void reportMove(std::int16_t downNow, std::int16_t shift, float x, float y);
    void reportRelease(std::int16_t button, std::int16_t downNow, std::int16_t shift, float x,
                       float y);

    // Keyboard focus: a button, or null for the window itself, where a key presses nothing. See
    // KeyboardFocus.
    PushButton *focus() const { return m_keyboard.focus(); }
    std::vector<PushButton *> tabOrder() const { return m_keyboard.tabOrder(); }
    void focusFirst() { m_keyboard.focusFirst(); }
    void setFocus(PushButton *button) { m_keyboard.setFocus(button); }
    PushButton *nextInTabOrder(bool forward) const { return m_keyboard.nextInTabOrder(forward); }
    bool pressFocused() { return m_keyboard.pressFocused(); }

    FormChanges takeChanges();
    bool hasChanges() const { return !m_changes.areas.empty() || m_changes.buttons; }

    void areaChanged(const TwipRect &area) override;
    void buttonChanged() override;

private:
    std::string m_name;
    std::string m_caption;
    float m_clientWidth;
    float m_clientHeight;
    std::vector<std::unique_ptr<PictureElement>> m_pictures;
    std::vector<std::unique_ptr<PushButton>> m_buttons;
    MouseRouter m_mouse{*this};
    KeyboardFocus m_keyboard{m_buttons};
    FormChanges m_changes;
};

} // namespace toolkit
