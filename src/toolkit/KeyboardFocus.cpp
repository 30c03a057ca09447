/*
 * Keeps the keyboard focus among a form's buttons. The order comes from tabIndex, and only
 * enabled, visible buttons can take the focus. A null focus stands for the window itself, where a
 * key presses nothing. When a button changes, the form asks dropFromUnfocusableButton to fall back
 * to null if the focused button can no longer take the focus.
 */
#include "KeyboardFocus.h"

#include <algorithm>

namespace toolkit {

namespace {

bool canTakeFocus(const PushButton *button)
{
    return button != nullptr && button->Enabled() && button->Visible();
}

} // namespace

std::vector<PushButton *> KeyboardFocus::tabOrder() const
{
    std::vector<PushButton *> order;
    for (const auto &button : m_buttons) {
        order.push_back(button.get());
    }
    // stable_sort keeps the order of creation among buttons with equal tabIndex.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto *a, const auto *b) { return a->tabIndex() < b->tabIndex(); });
    return order;
}

void KeyboardFocus::focusFirst()
{
    m_focus = nullptr;
    for (PushButton *button : tabOrder()) {
        if (canTakeFocus(button)) {
            m_focus = button;
            return;
        }
    }
}

void KeyboardFocus::setFocus(PushButton *button)
{
    // A button that cannot take the focus is ignored and the old focus stays; null is always
    // accepted.
    if (button == nullptr || canTakeFocus(button)) {
        m_focus = button;
    }
}

PushButton *KeyboardFocus::nextInTabOrder(bool forward) const
{
    std::vector<PushButton *> order = tabOrder();
    if (!forward) {
        std::reverse(order.begin(), order.end());
    }
    const auto from = std::find(order.begin(), order.end(), m_focus);
    // From the window itself the search starts at the first button.
    const std::size_t start = from == order.end() ? 0 : std::size_t(from - order.begin()) + 1;
    // The search wraps round once, starting after the focus. With the focus at 2 of 3, it checks
    // 0, 1, then 2, so the focused button is kept when no other can take the focus. With no
    // buttons it finds null.
    for (std::size_t i = 0; i < order.size(); ++i) {
        PushButton *candidate = order[(start + i) % order.size()];
        if (canTakeFocus(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

bool KeyboardFocus::pressFocused()
{
    if (!canTakeFocus(m_focus)) {
        return false;
    }
    m_focus->click();
    return true;
}

// Not to the next button: the next key meant for the disabled one must press nothing.
bool KeyboardFocus::dropFromUnfocusableButton()
{
    if (m_focus != nullptr && !canTakeFocus(m_focus)) {
        m_focus = nullptr;
        return true;
    }
    return false;
}

} // namespace toolkit
