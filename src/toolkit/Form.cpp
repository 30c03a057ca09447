#include "Form.h"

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

PictureElement *Form::elementAt(float x, float y) const
{
    for (auto it = m_pictures.rbegin(); it != m_pictures.rend(); ++it) {
        if ((*it)->Visible() && (*it)->rect().contains(x, y)) {
            return it->get();
        }
    }
    return nullptr;
}

// While a button is down the element that took the press holds the mouse, also while it is
// hidden; hidden, it receives nothing, and nothing else receives the rest of that hold. A press on
// bare ground holds the mouse for the form itself, which has no handlers.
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

void Form::mouseDown(std::int16_t button, std::int16_t shift, float x, float y)
{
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
    PictureElement *element = target(x, y);
    if (element != nullptr) {
        deliver(element->MouseMove, *element, buttons, shift, x, y);
    }
}

void Form::mouseUp(std::int16_t button, std::int16_t shift, float x, float y)
{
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
}

} // namespace toolkit
