/*
 * Creates one push-button control per button of the form, in tab order, each with its own font and
 * a subclass that reports focus changes back to the form. Control ids count up from
 * kFirstButtonId, so onCommand finds a model by subtracting that base. showFocus and showEnabled
 * push the form's state onto the controls. Clicks and Enter reach the model only through the
 * deliver function the window supplies.
 */
#include "ButtonControls.h"

#include "FormPainter.h"
#include "WideText.h"

#include <commctrl.h>

#include <stdexcept>

namespace win32backend {

namespace {

// Above IDOK and IDCANCEL, which the dialog manager sends for Enter and Escape.
constexpr int kFirstButtonId = 100;
constexpr UINT_PTR kSubclassId = 1;

HFONT makeFont(const toolkit::ButtonFont &font, int dotsPerInch)
{
    // A negative height asks for the character height in pixels: 12 points at 96 dpi gives
    // -MulDiv(12, 96, 72) = -16.
    return CreateFontW(-MulDiv(font.points, dotsPerInch, 72), 0, 0, 0,
                       font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, toWide(font.family).c_str());
}

} // namespace

ButtonControls::ButtonControls(toolkit::Form &form, HWND parent, const toolkit::PixelScale &scale,
                               int dotsPerInch, Deliver deliver)
    : m_form(form), m_parent(parent), m_deliver(std::move(deliver))
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (toolkit::PushButton *model : m_form.tabOrder()) {
        const RECT place = devicePixels(scale, model->rect());
        // The id is 100 plus the control's index in m_controls, which onCommand relies on to find
        // the model. The third button gets 102.
        const int id = kFirstButtonId + static_cast<int>(m_controls.size());
        const DWORD visible = model->Visible() ? WS_VISIBLE : 0;
        HWND control =
            CreateWindowExW(0, L"BUTTON", toWide(model->caption()).c_str(),
                            WS_CHILD | visible | WS_TABSTOP | BS_PUSHBUTTON, place.left, place.top,
                            place.right - place.left, place.bottom - place.top, m_parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (control == nullptr) {
            throw std::runtime_error("the button " + model->name() + " cannot be created");
        }
        const HFONT font = makeFont(model->font(), dotsPerInch);
        m_controls.push_back({model, control, font});
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        EnableWindow(control, model->Enabled() ? TRUE : FALSE);
        // Where Windows moves the focus (a click, Tab), the form hears of it.
        SetWindowSubclass(control, controlProcedure, kSubclassId,
                          reinterpret_cast<DWORD_PTR>(this));
    }
}

ButtonControls::~ButtonControls()
{
    for (const Control &control : m_controls) {
        // A control may already be gone with its parent, and then its subclass removal is skipped.
        // Each font is deleted either way.
        if (IsWindow(control.window)) {
            RemoveWindowSubclass(control.window, controlProcedure, kSubclassId);
        }
        DeleteObject(control.font);
    }
}

LRESULT CALLBACK ButtonControls::controlProcedure(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    if (message == WM_SETFOCUS) {
        // The reference data is the this pointer given to SetWindowSubclass, so the object must
        // stay at its address while its controls live. Copying is deleted for that reason.
        auto *self = reinterpret_cast<ButtonControls *>(data);
        for (const Control &control : self->m_controls) {
            if (control.window == window) {
                self->m_form.setFocus(control.model);
            }
        }
    }
    // Every message, WM_SETFOCUS included, still goes on to the control's own procedure.
    return DefSubclassProc(window, message, wParam, lParam);
}

HWND ButtonControls::focusWindow() const
{
    for (const Control &control : m_controls) {
        if (control.model == m_form.focus()) {
            return control.window;
        }
    }
    // When no control's model holds the form's focus, including a null focus, the parent window
    // stands for it.
    return m_parent;
}

void ButtonControls::showFocus() const
{
    const HWND focus = GetFocus();
    const HWND wanted = focusWindow();
    if (focus != wanted && (focus == m_parent || IsChild(m_parent, focus))) {
        SetFocus(wanted);
    }
}

void ButtonControls::showEnabled() const
{
    for (const Control &control : m_controls) {
        const bool enabled = control.model->Enabled();
        // Comparing first means a control already in the right state gets no needless EnableWindow
        // or ShowWindow.
        if ((IsWindowEnabled(control.window) != FALSE) != enabled) {
            EnableWindow(control.window, enabled ? TRUE : FALSE);
        }
        const bool visible = control.model->Visible();
        if (((GetWindowLongW(control.window, GWL_STYLE) & WS_VISIBLE) != 0) != visible) {
            // SW_SHOWNA shows the control without activating it.
            ShowWindow(control.window, visible ? SW_SHOWNA : SW_HIDE);
        }
    }
}

void ButtonControls::onCommand(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        // Enter: the focused button is pressed, though none is the window's default button.
        m_deliver([this] { m_form.pressFocused(); });
        return;
    }
    const int index = id - kFirstButtonId;
    // Other notifications, and ids outside the created range, are ignored. With three buttons,
    // only ids 100 to 102 pass.
    if (HIWORD(wParam) != BN_CLICKED || index < 0 || index >= static_cast<int>(m_controls.size())) {
        return;
    }
    toolkit::PushButton *model = m_controls[static_cast<std::size_t>(index)].model;
    m_deliver([model] { model->click(); });
}

} // namespace win32backend
