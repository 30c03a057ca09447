#pragma once

#include "Twips.h"

#include <functional>
#include <string>

namespace toolkit {

class ChangeSink;

struct ButtonFont
{
    std::string family;
    int points = 8;
    bool bold = false;
};

// A push button: a child window with a caption, above every picture element of its form. A
// disabled button raises no Click.
class PushButton
{
public:
    PushButton(std::string name, std::string caption, ButtonFont font, TwipRect rect, int tabIndex);

    PushButton(const PushButton &) = delete;
    PushButton &operator=(const PushButton &) = delete;

    const std::string &name() const { return m_name; }
    const std::string &caption() const { return m_caption; }
    const ButtonFont &font() const { return m_font; }
    TwipRect rect() const { return m_rect; }
    int tabIndex() const { return m_tabIndex; }

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // A hidden button neither covers what lies below it nor takes the focus.
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);

    // What a press with the mouse or the keyboard does: raise Click unless disabled.
    void click();

    std::function<void()> Click;

    void setChangeSink(ChangeSink *sink) { m_sink = sink; }

private:
    std::string m_name;
    std::string m_caption;
    ButtonFont m_font;
    TwipRect m_rect;
    int m_tabIndex;
    bool m_enabled = true;
    bool m_visible = true;
    ChangeSink *m_sink = nullptr;
};

} // namespace toolkit
