/*
 * Shows a toolkit form on the page as a canvas with buttons over it. Each view enters a file-wide
 * list at its own number, and byId turns the page's callbacks back into a view. Layout sets the
 * device scale from the device pixel ratio and a fit factor, places canvas and buttons, and paints
 * the whole client. Each event goes to the model through the event gate together with showChanges,
 * which repaints changed areas as joined rectangles and updates button states and focus.
 */
#include "FormView.h"

#include "EventDelivery.h"
#include "Page.h"
#include "PictureLibrary.h"

#include <algorithm>
#include <cmath>

namespace webbackend {

namespace {

// Views by number; a destroyed view's slot is set to null, never removed, so every number stays
// its view's index.
std::vector<FormView *> g_views;

// Button fonts are given in points, 72 to the inch of 96 logical pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Overwrites area with its overlap with the other rectangle; a width or height of zero or less
// means they do not meet.
bool intersect(DeviceRect &area, const DeviceRect &with)
{
    const int left = std::max(area.left, with.left);
    const int top = std::max(area.top, with.top);
    const int right = std::min(area.left + area.width, with.left + with.width);
    const int bottom = std::min(area.top + area.height, with.top + with.height);
    area = {left, top, right - left, bottom - top};
    return area.width > 0 && area.height > 0;
}

bool overlaps(const DeviceRect &a, const DeviceRect &b)
{
    DeviceRect both = a;
    return intersect(both, b);
}

} // namespace

FormView::FormView(toolkit::Form &form, PictureLibrary &pictures)
    : m_form(form), m_pictures(pictures), m_id(static_cast<int>(g_views.size()))
{
    g_views.push_back(this);
    page::createForm(m_id);
    for (const auto &element : m_form.pictures()) {
        m_pictureIds.push_back(m_pictures.pictureId(element->picture()));
    }
    int index = 0;
    for (const auto &button : m_form.buttons()) {
        page::addButton(m_id, index++, button->caption().c_str(), button->font().family.c_str(),
                        button->font().bold);
    }
    showButtonStates();
    // Whatever the form held before it was shown is drawn in full when it is placed.
    m_form.takeChanges();
}

FormView::~FormView()
{
    g_views[static_cast<std::size_t>(m_id)] = nullptr;
}

FormView *FormView::byId(int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= g_views.size()) {
        return nullptr;
    }
    FormView *view = g_views[static_cast<std::size_t>(id)];
    // A view that is closed, not only hidden, counts as absent.
    return view != nullptr && !view->m_closed ? view : nullptr;
}

void FormView::relayoutAll()
{
    for (FormView *view : g_views) {
        // Hidden views are laid out too; only closed ones are skipped.
        if (view != nullptr && !view->m_closed) {
            view->layout();
        }
    }
}

void FormView::showCentred()
{
    show();
}

// A page has one place for a window: the middle of the viewport.
void FormView::showAtDefaultPlace()
{
    show();
}

void FormView::show()
{
    // A second show changes nothing, so the focus is not reset to the first button.
    if (m_shown) {
        return;
    }
    m_shown = true;
    layout();
    page::showForm(m_id, true);
    // A window the program shows takes the keyboard focus, on its first button.
    m_form.focusFirst();
    showFocus();
}

void FormView::hideWindow()
{
    m_shown = false;
    page::showForm(m_id, false);
}

void FormView::closeWindow()
{
    hideWindow();
    m_closed = true;
}

void FormView::layout()
{
    // A ratio below 0.25 becomes 0.25, which keeps the divisions by it further down finite.
    const double ratio = std::max(page::devicePixelRatio(), 0.25);
    const double logicalWidth = m_form.clientWidth() / toolkit::kTwipsPerPixel;
    const double logicalHeight = m_form.clientHeight() / toolkit::kTwipsPerPixel;
    const double viewportWidth = std::max(page::viewportWidth(), 1.0);
    const double viewportHeight = std::max(page::viewportHeight(), 1.0);
    // Fit is 1 when the viewport holds the form, else the smaller quotient: a form 800 logical
    // pixels wide in a 600-pixel viewport gives 0.75. A form of zero width gives an infinite
    // quotient, which min passes over.
    const double fit =
        std::min({1.0, viewportWidth / logicalWidth, viewportHeight / logicalHeight});
    // Device pixels per logical pixel: a ratio of 2 at fit 0.75 gives 1.5.
    m_scale = toolkit::PixelScale(ratio * fit);
    m_client = deviceRect(toolkit::TwipRect{0, 0, m_form.clientWidth(), m_form.clientHeight()});

    // Centred on whole CSS pixels: browsers put those on whole device pixels, so that every
    // canvas pixel is one device pixel.
    const double left = std::max(0.0, std::floor((viewportWidth - m_client.width / ratio) / 2));
    // Positions in CSS pixels are device pixels over the ratio, floored to whole CSS pixels and
    // never left of or above the viewport's origin.
    const double top = std::max(0.0, std::floor((viewportHeight - m_client.height / ratio) / 2));
    page::placeForm(m_id, left, top, m_client.width / ratio, m_client.height / ratio,
                    m_client.width, m_client.height);
    int index = 0;
    for (const auto &button : m_form.buttons()) {
        const DeviceRect r = deviceRect(button->rect());
        // The font scales by fit alone, in CSS pixels: 8 points at fit 1 is about 10.67.
        page::placeButton(m_id, index++, r.left / ratio, r.top / ratio, r.width / ratio,
                          r.height / ratio, button->font().points * kPixelsPerPoint * fit);
    }
    paint(m_client);
}

DeviceRect FormView::deviceRect(const toolkit::TwipRect &rect) const
{
    const toolkit::PixelSpan x = m_scale.span(rect.left, rect.width);
    const toolkit::PixelSpan y = m_scale.span(rect.top, rect.height);
    return {x.first, y.first, x.last - x.first, y.last - y.first};
}

void FormView::paint(const DeviceRect &area)
{
    DeviceRect clip = area;
    // An area wholly off the canvas paints nothing and begins no paint.
    if (!intersect(clip, m_client)) {
        return;
    }
    page::beginPaint(m_id, clip.left, clip.top, clip.width, clip.height);
    std::size_t index = 0;
    for (const auto &element : m_form.pictures()) {
        // The ids run parallel to the pictures, so the index advances before the visibility test
        // to keep them paired.
        const int picture = m_pictureIds[index++];
        if (!element->Visible()) {
            continue;
        }
        const DeviceRect place = deviceRect(element->rect());
        if (overlaps(place, clip)) {
            page::drawPicture(m_id, picture, place.left, place.top, place.width, place.height);
        }
    }
    page::endPaint(m_id);
}

void FormView::showChanges()
{
    const toolkit::FormChanges changes = m_form.takeChanges();
    // Overlapping covering rectangles are joined, so a moved element's old and new areas mostly
    // repaint as one.
    for (const toolkit::PixelRect &rect : m_scale.repaintRects(changes.areas)) {
        paint({rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
    }
    if (changes.buttons) {
        showButtonStates();
    }
    if (changes.focus) {
        showFocus();
    }
}

void FormView::showButtonStates()
{
    int index = 0;
    for (const auto &button : m_form.buttons()) {
        page::setButtonEnabled(m_id, index++, button->Enabled());
    }
}

void FormView::showFocus()
{
    // No focused button gives -1, the window itself.
    page::focus(m_id, buttonIndex(m_form.focus()));
}

// -1 for none: the window itself.
int FormView::buttonIndex(const toolkit::PushButton *button) const
{
    int index = 0;
    for (const auto &candidate : m_form.buttons()) {
        if (candidate.get() == button) {
            return index;
        }
        ++index;
    }
    return -1;
}

void FormView::deliver(const std::function<void()> &handler)
{
    eventGate().deliver(handler, [this] { showChanges(); });
}

void FormView::pointer(PointerAction action, std::int16_t buttons, std::int16_t shift, int x, int y)
{
    const float tx = m_scale.pointerTwips(x);
    const float ty = m_scale.pointerTwips(y);
    deliver([&] {
        switch (action) {
        case PointerAction::Press:
            m_form.mouseDown(buttons, shift, tx, ty);
            break;
        case PointerAction::Move:
            m_form.mouseMove(buttons, shift, tx, ty);
            break;
        case PointerAction::Release:
            m_form.mouseUp(buttons, shift, tx, ty);
            break;
        }
    });
}

void FormView::cancelHold()
{
    deliver([this] { m_form.cancelHold(); });
}

void FormView::buttonClicked(int button)
{
    // An index outside the form's buttons is ignored.
    if (button < 0 || static_cast<std::size_t>(button) >= m_form.buttons().size()) {
        return;
    }
    toolkit::PushButton *model = m_form.buttons()[static_cast<std::size_t>(button)].get();
    deliver([model] { model->click(); });
}

void FormView::buttonFocused(int button)
{
    if (button >= 0 && static_cast<std::size_t>(button) < m_form.buttons().size()) {
        // setFocus refuses a disabled button; unlike tabPressed, nothing is sent back to the page.
        m_form.setFocus(m_form.buttons()[static_cast<std::size_t>(button)].get());
    }
}

void FormView::tabPressed(bool forward)
{
    // Null when no button can take the focus, and then the focus stays where it was.
    if (toolkit::PushButton *next = m_form.nextInTabOrder(forward)) {
        m_form.setFocus(next);
        showFocus();
    }
}

} // namespace webbackend
