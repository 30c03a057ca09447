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

// A push button: a child window with a caption. A disabled button raises no Click.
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
    ChangeSink *m_sink = nullptr;
};

} // namespace toolkit
