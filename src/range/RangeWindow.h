#pragma once

#include "RangeState.h"
#include "SoundPlayer.h"

#include "toolkit/ElementArray.h"
#include "toolkit/Form.h"

#include <cstdint>
#include <string>

namespace range {

// The range window frmShooting without any toolkit behind it: its elements, its state and its
// handlers. A backend shows form() and feeds it events.
class RangeWindow
{
    // Built first: the element references below point into it.
    toolkit::Form m_form;

public:
    RangeWindow(SoundPlayer &sound, std::string programFolder);

    RangeWindow(const RangeWindow &) = delete;
    RangeWindow &operator=(const RangeWindow &) = delete;

    toolkit::Form &form() { return m_form; }
    const toolkit::Form &form() const { return m_form; }
    const RangeState &state() const { return m_state; }

    // The sound file beside the executable: the folder, the native separator and the name, with
    // nothing added or removed.
    static std::string soundFileName(const std::string &programFolder);

    void cmdLaden_Click();
    void cmdNeu_Click();
    void ringkorn_MouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void ringkorn_MouseMove(std::int16_t button, std::int16_t shift, float x, float y);
    void ringkorn_MouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    void diopter_MouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void diopter_MouseMove(std::int16_t button, std::int16_t shift, float x, float y);
    void diopter_MouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    // The platform took the mouse away from a press on the sight: its drag ends where it is.
    void ringkorn_HoldLost();
    void diopter_HoldLost();

    // The elements by their names, as the handlers reach them.
    toolkit::PictureElement &scheibe_klein;
    toolkit::PictureElement &diopter;
    toolkit::PictureElement &ringkorn;
    toolkit::PictureElement &Scheibegross;
    toolkit::ElementArray schussloch{"schussloch"};
    toolkit::ElementArray diabolo{"diabolo"};
    toolkit::PushButton &cmdLaden;
    toolkit::PushButton &cmdNeu;

private:
    void grab(float x, float y);
    void dragStep(toolkit::PictureElement &sight, bool held, float x, float y);
    void fireShot();

    RangeState m_state;
    SoundPlayer &m_sound;
    std::string m_programFolder;
};

} // namespace range
