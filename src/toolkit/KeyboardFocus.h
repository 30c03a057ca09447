#pragma once

#include "PushButton.h"

#include <memory>
#include <vector>

namespace toolkit {

// The keyboard focus of one form: one of its buttons, or null for the window itself, where a key
// presses nothing.
class KeyboardFocus
{
public:
    explicit KeyboardFocus(const std::vector<std::unique_ptr<PushButton>> &buttons)
        : m_buttons(buttons)
    {
    }

    PushButton *focus() const { return m_focus; }
    // Buttons in tab order.
    std::vector<PushButton *> tabOrder() const;
    // When the window is shown: the first enabled button in tab order, or the window itself.
    void focusFirst();
    // The platform moved the focus (a click on a button, Tab). A disabled button takes none.
    void setFocus(PushButton *button);
    // The next (or previous) enabled button in tab order from the focus, round the end; from the
    // window itself the first (or last). Null when no button can take the focus.
    PushButton *nextInTabOrder(bool forward) const;
    // Space or Enter: clicks the focused button. Whether a button was clicked.
    bool pressFocused();
    // A button that was disabled or hidden gives the focus to the window itself. Whether it did.
    bool dropFromUnfocusableButton();

private:
    const std::vector<std::unique_ptr<PushButton>> &m_buttons;
    PushButton *m_focus = nullptr;
};

} // namespace toolkit
