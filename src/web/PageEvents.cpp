// What the page's glue calls when the user does something. Positions are device pixels from the
// top-left corner of the form's canvas.
#include "FormView.h"

#include <emscripten/emscripten.h>

#include <cstdint>

using webbackend::FormView;

extern "C" {

EMSCRIPTEN_KEEPALIVE void mirator_pointer(int form, int action, int buttons, int shift, int x,
                                          int y)
{
    if (FormView *view = FormView::byId(form)) {
        view->pointer(static_cast<webbackend::PointerAction>(action),
                      static_cast<std::int16_t>(buttons), static_cast<std::int16_t>(shift), x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void mirator_cancel_hold(int form)
{
    if (FormView *view = FormView::byId(form)) {
        view->cancelHold();
    }
}

EMSCRIPTEN_KEEPALIVE void mirator_click(int form, int button)
{
    if (FormView *view = FormView::byId(form)) {
        view->buttonClicked(button);
    }
}

EMSCRIPTEN_KEEPALIVE void mirator_focus(int form, int button)
{
    if (FormView *view = FormView::byId(form)) {
        view->buttonFocused(button);
    }
}

EMSCRIPTEN_KEEPALIVE void mirator_tab(int form, int backwards)
{
    if (FormView *view = FormView::byId(form)) {
        view->tabPressed(backwards == 0);
    }
}

EMSCRIPTEN_KEEPALIVE void mirator_viewport_changed()
{
    FormView::relayoutAll();
}

} // extern "C"
