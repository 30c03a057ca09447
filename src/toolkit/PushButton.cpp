/*
 * Holds a button's state and reports a change to enabled or visible to the change sink only when
 * the value really changes; click raises Click only while enabled and a handler is set.
 */
#include "PushButton.h"

#include "ChangeSink.h"

#include <utility>

namespace toolkit {

PushButton::PushButton(std::string name, std::string caption, ButtonFont font, TwipRect rect,
                       int tabIndex)
    : m_name(std::move(name)), m_caption(std::move(caption)), m_font(std::move(font)), m_rect(rect),
      m_tabIndex(tabIndex)
{
}

void PushButton::setEnabled(bool enabled)
{
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    // With no sink set, the change still happens but goes unreported.
    if (m_sink != nullptr) {
        m_sink->buttonChanged();
    }
}

void PushButton::setVisible(bool visible)
{
    if (m_visible == visible) {
        return;
    }
    m_visible = visible;
    if (m_sink != nullptr) {
        m_sink->buttonChanged();
    }
}

void PushButton::click()
{
    if (m_enabled && Click) {
        Click();
    }
}

} // namespace toolkit
