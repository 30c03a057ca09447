#include "Form.h"

#include <algorithm>
#include <utility>

namespace toolkit {

Form::Form(std::string name, std::string caption, float clientWidth, float clientHeight)
    : m_name(std::move(name)), m_caption(std::move(caption)), m_clientWidth(clientWidth),
      m_clientHeight(clientHeight)
{
}

PictureElement &Form::addPicture(std::string name, std::string picture, TwipRect rect, bool visible)
{
    m_pictures.push_back(std::make_unique<PictureElement>(std::move(name), std::move(picture),
                                                          rect.left, rect.top, rect.width,
                                                          rect.height, visible));
    m_pictures.back()->setChangeSink(this);
    return *m_pictures.back();
}

PushButton &Form::addButton(std::string name, std::string caption, ButtonFont font, TwipRect rect,
                            int tabIndex)
{
    m_buttons.push_back(std::make_unique<PushButton>(std::move(name), std::move(caption),
                                                     std::move(font), rect, tabIndex));
    m_buttons.back()->setChangeSink(this);
    return *m_buttons.back();
}

PictureElement *Form::picture(const std::string &name) const
{
    for (const auto &element : m_pictures) {
        if (element->name() == name) {
            return element.get();
        }
    }
    return nullptr;
}

PushButton *Form::button(const std::string &name) const
{
    for (const auto &element : m_buttons) {
        if (element->name() == name) {
            return element.get();
        }
    }
    return nullptr;
}

PushButton *Form::buttonAt(float x, float y) const
{
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
        if ((*it)->Visible() && (*it)->rect().contains(x, y)) {
            return it->get();
        }
    }
    return nullptr;
}

PictureElement *Form::elementAt(float x, float y) const
{
    if (buttonAt(x, y) != nullptr) {
        return nullptr;
    }
    for (auto it = m_pictures.rbegin(); it != m_pictures.rend(); ++it) {
        if ((*it)->Visible() && (*it)->rect().contains(x, y)) {
            return it->get();
        }
    }
    return nullptr;
}

// While a button is down the element that took the press holds the mouse, also while it is
// hidden; hidden, it receives nothing, and nothing else receives the rest of that hold. A press on
// bare ground or on a button holds the mouse for the form itself, which has no handlers.
PictureElement *Form::target(float x, float y) const
{
    if (m_buttonsHeld == 0) {
        return elementAt(x, y);
    }
    return m_holder != nullptr && m_holder->Visible() ? m_holder : nullptr;
}

void Form::deliver(const MouseHandler &handler, const PictureElement &element, std::int16_t button,
                   std::int16_t shift, float x, float y)
{
    if (handler) {
        handler(button, shift, x - element.Left(), y - element.Top());
    }
}

namespace {

bool isOneMouseButton(std::int16_t button)
{
    return button == LeftButton || button == RightButton || button == MiddleButton;
}

} // namespace

void Form::mouseDown(std::int16_t button, std::int16_t shift, float x, float y)
{
    if (!isOneMouseButton(button)) {
        return;
    }
    if (m_buttonsHeld == 0) {
        m_holder = elementAt(x, y);
    }
    m_buttonsHeld = static_cast<std::int16_t>(m_buttonsHeld | button);
    if (PictureElement *element = target(x, y)) {
        deliver(element->MouseDown, *element, button, shift, x, y);
    }
}

void Form::mouseMove(std::int16_t buttons, std::int16_t shift, float x, float y)
{
    const auto known = static_cast<std::int16_t>(buttons & kAllMouseButtons);
    if (PictureElement *element = target(x, y)) {
        deliver(element->MouseMove, *element, known, shift, x, y);
    }
}

void Form::mouseUp(std::int16_t button, std::int16_t shift, float x, float y)
{
    if (!isOneMouseButton(button) || (m_buttonsHeld & button) == 0) {
        return;
    }
    PictureElement *element = target(x, y);
    m_buttonsHeld = static_cast<std::int16_t>(m_buttonsHeld & ~button);
    // The mouse is free again before the handler runs, so a handler that throws leaves no holder.
    if (m_buttonsHeld == 0) {
        m_holder = nullptr;
    }
    if (element != nullptr) {
        deliver(element->MouseUp, *element, button, shift, x, y);
    }
}

void Form::cancelHold()
{
    m_buttonsHeld = 0;
    m_holder = nullptr;
}

void Form::buttonsDown(std::int16_t buttons)
{
    if ((m_buttonsHeld & ~buttons) != 0) {
        cancelHold();
    }
}

void Form::reportPress(std::int16_t button, std::int16_t downNow, std::int16_t shift, float x,
                       float y)
{
    buttonsDown(static_cast<std::int16_t>(downNow & ~button));
    mouseDown(button, shift, x, y);
}

void Form::reportMove(std::int16_t downNow, std::int16_t shift, float x, float y)
{
    buttonsDown(downNow);
    mouseMove(downNow, shift, x, y);
}

void Form::reportRelease(std::int16_t button, std::int16_t downNow, std::int16_t shift, float x,
                         float y)
{
    buttonsDown(static_cast<std::int16_t>(downNow | button));
    mouseUp(button, shift, x, y);
}

std::vector<PushButton *> Form::tabOrder() const
{
    std::vector<PushButton *> order;
    for (const auto &button : m_buttons) {
        order.push_back(button.get());
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto *a, const auto *b) { return a->tabIndex() < b->tabIndex(); });
    return order;
}

namespace {

bool canTakeFocus(const PushButton *button)
{
    return button != nullptr && button->Enabled() && button->Visible();
}

} // namespace

void Form::focusFirst()
{
    m_focus = nullptr;
    for (PushButton *button : tabOrder()) {
        if (canTakeFocus(button)) {
            m_focus = button;
            return;
        }
    }
}

void Form::setFocus(PushButton *button)
{
    if (button == nullptr || canTakeFocus(button)) {
        m_focus = button;
    }
}

PushButton *Form::nextInTabOrder(bool forward) const
{
    std::vector<PushButton *> order = tabOrder();
    if (!forward) {
        std::reverse(order.begin(), order.end());
    }
    const auto from = std::find(order.begin(), order.end(), m_focus);
    // From the window itself the search starts at the first button.
    const std::size_t start = from == order.end() ? 0 : std::size_t(from - order.begin()) + 1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        PushButton *candidate = order[(start + i) % order.size()];
        if (canTakeFocus(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

bool Form::pressFocused()
{
    if (!canTakeFocus(m_focus)) {
        return false;
    }
    m_focus->click();
    return true;
}

// A button that a handler disables gives the focus to the window itself, not to the next button:
// the next key meant for it must press nothing.
void Form::dropFocusFromDisabledButton()
{
    if (m_focus != nullptr && !canTakeFocus(m_focus)) {
        m_focus = nullptr;
        m_changes.focus = true;
    }
}

FormChanges Form::takeChanges()
{
    return std::exchange(m_changes, FormChanges{});
}

void Form::areaChanged(const TwipRect &area)
{
    m_changes.areas.push_back(area);
}

void Form::buttonChanged()
{
    m_changes.buttons = true;
    dropFocusFromDisabledButton();
}

} // namespace toolkit
