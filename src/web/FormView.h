#pragma once

#include "shell/ShellWindow.h"
#include "toolkit/Form.h"
#include "toolkit/PixelScale.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace webbackend {

class PictureLibrary;

// Whole device pixels on a form's canvas.
struct DeviceRect
{
    int left;
    int top;
    int width;
    int height;
};

// What a pointer did, as the page reports it.
enum class PointerAction { Press, Move, Release };

// One form on the page: a canvas that shows its pictures and HTML buttons over it. The form is
// drawn 1:1 where the viewport holds it and scaled down as a whole where it does not, always in
// whole device pixels. The page reports pointers, clicks and focus by the form's number.
class FormView : public shell::ShellWindow
{
public:
    FormView(toolkit::Form &form, PictureLibrary &pictures);
    ~FormView() override;

    FormView(const FormView &) = delete;
    FormView &operator=(const FormView &) = delete;

    int id() const { return m_id; }
    static FormView *byId(int id);
    // The viewport or the device pixel ratio changed: every form is placed and drawn anew.
    static void relayoutAll();

    void showCentred() override;
    void showAtDefaultPlace() override;
    void hideWindow() override;
    void closeWindow() override;

    // Device pixels from the canvas's top-left corner.
    void pointer(PointerAction action, std::int16_t buttons, std::int16_t shift, int x, int y);
    // The page took the pointer away while a button was held.
    void cancelHold();
    void buttonClicked(int button);
    void buttonFocused(int button);
    // Tab or Shift+Tab: the focus goes on round the buttons in tab order.
    void tabPressed(bool forward);

    // Never raised: a page has no close box. Kept for the window logic's contract.
    std::function<void()> closeRequested;

private:
    void show();
    void layout();
    void deliver(const std::function<void()> &handler);
    void showChanges();
    void showButtonStates();
    void showFocus();
    void paint(const DeviceRect &area);
    DeviceRect deviceRect(const toolkit::TwipRect &rect) const;
    int buttonIndex(const toolkit::PushButton *button) const;

    toolkit::Form &m_form;
    PictureLibrary &m_pictures;
    int m_id;
    toolkit::PixelScale m_scale;
    DeviceRect m_client{0, 0, 0, 0};
    std::vector<int> m_pictureIds;
    bool m_shown = false;
    bool m_closed = false;
};

} // namespace webbackend
