/*
 * Form owns its pictures and buttons, makes itself each one's change sink, finds the element under
 * a point, and hands mouse and keyboard work to its MouseRouter and KeyboardFocus. Changes that
 * elements report gather in m_changes until takeChanges gives them to the backend and starts an
 * empty set. The report methods first bring the router in line with the platform's button state,
 * then route the event, so a release lost while the window was hidden ends the hold before
 * anything else happens.
 */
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
    // From here on the element reports its visible changes to this form, which owns it and so
    // outlives it.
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
    // The search runs from the last added, so the topmost of overlapping buttons wins. Hidden
    // buttons are skipped; disabled ones still count.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
        if ((*it)->Visible() && (*it)->rect().contains(x, y)) {
            return it->get();
        }
    }
    return nullptr;
}

PictureElement *Form::elementAt(float x, float y) const
{
    // A visible button covers every picture beneath it, so the point yields no picture there.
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

void Form::mouseDown(std::int16_t button, std::int16_t shift, float x, float y)
{
    m_mouse.mouseDown(button, shift, x, y);
}

void Form::mouseMove(std::int16_t buttons, std::int16_t shift, float x, float y)
{
    m_mouse.mouseMove(buttons, shift, x, y);
}

void Form::mouseUp(std::int16_t button, std::int16_t shift, float x, float y)
{
    m_mouse.mouseUp(button, shift, x, y);
}

void Form::cancelHold()
{
    m_mouse.cancelHold();
}

void Form::buttonsDown(std::int16_t buttons)
{
    m_mouse.buttonsDown(buttons);
}

void Form::reportPress(std::int16_t button, std::int16_t downNow, std::int16_t shift, float x,
                       float y)
{
    // Before a press the pressed button was not yet down. With button 1 and downNow 3, 3 & ~1
    // gives 2, so a hold by button 2 stays.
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
    // Before a release the released button was still down. With button 1 and downNow 0, 0 | 1
    // gives 1. Passing 0 would end the hold as a lost release, and the mouseUp would then reach
    // nobody.
    buttonsDown(static_cast<std::int16_t>(downNow | button));
    mouseUp(button, shift, x, y);
}

FormChanges Form::takeChanges()
{
    // The collected changes are handed over and an empty set is left, so each change is delivered
    // once.
    return std::exchange(m_changes, FormChanges{});
}

void Form::areaChanged(const TwipRect &area)
{
    // Areas are appended as they come, duplicates included.
    m_changes.areas.push_back(area);
}

void Form::buttonChanged()
{
    m_changes.buttons = true;
    // A button that a handler disables gives up the focus; the backend shows that anew.
    if (m_keyboard.dropFromUnfocusableButton()) {
        m_changes.focus = true;
    }
}

} // namespace toolkit
