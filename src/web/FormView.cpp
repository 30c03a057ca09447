#include "FormView.h"

#include "EventDelivery.h"
#include "Page.h"
#include "PictureLibrary.h"

#include <algorithm>
#include <cmath>

namespace webbackend {

namespace {

std::vector<FormView *> g_views;

// Button fonts are given in points, 72 to the inch of 96 logical pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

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

DeviceRect united(const DeviceRect &a, const DeviceRect &b)
{
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    return {left, top, std::max(a.left + a.width, b.left + b.width) - left,
            std::max(a.top + a.height, b.top + b.height) - top};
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
    return view != nullptr && !view->m_closed ? view : nullptr;
}

void FormView::relayoutAll()
{
    for (FormView *view : g_views) {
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
    if (m_shown) {
        return;
    }
    m_shown = true;
    layout();
    page::showForm(m_id, true);
    // A window the program shows takes the keyboard focus, on its first button.
    const std::vector<int> order = tabOrder();
    page::focus(m_id, order.empty() ? -1 : order.front());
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
    const double ratio = std::max(page::devicePixelRatio(), 0.25);
    const double logicalWidth = m_form.clientWidth() / toolkit::kTwipsPerPixel;
    const double logicalHeight = m_form.clientHeight() / toolkit::kTwipsPerPixel;
    const double viewportWidth = std::max(page::viewportWidth(), 1.0);
    const double viewportHeight = std::max(page::viewportHeight(), 1.0);
    const double fit =
        std::min({1.0, viewportWidth / logicalWidth, viewportHeight / logicalHeight});
    m_scale = DeviceScale(ratio * fit);
    m_client =
        m_scale.toDevice(toolkit::TwipRect{0, 0, m_form.clientWidth(), m_form.clientHeight()});

    // Centred, on whole device pixels, so that every canvas pixel is one device pixel.
    const double left = std::max(0.0, std::floor((viewportWidth * ratio - m_client.width) / 2));
    const double top = std::max(0.0, std::floor((viewportHeight * ratio - m_client.height) / 2));
    page::placeForm(m_id, left / ratio, top / ratio, m_client.width / ratio,
                    m_client.height / ratio, m_client.width, m_client.height);
    int index = 0;
    for (const auto &button : m_form.buttons()) {
        const DeviceRect r = m_scale.toDevice(button->rect());
        page::placeButton(m_id, index++, r.left / ratio, r.top / ratio, r.width / ratio,
                          r.height / ratio, button->font().points * kPixelsPerPoint * fit);
    }
    paint(m_client);
}

void FormView::paint(const DeviceRect &area)
{
    DeviceRect clip = area;
    if (!intersect(clip, m_client)) {
        return;
    }
    page::beginPaint(m_id, clip.left, clip.top, clip.width, clip.height);
    std::size_t index = 0;
    for (const auto &element : m_form.pictures()) {
        const int picture = m_pictureIds[index++];
        if (!element->Visible()) {
            continue;
        }
        const DeviceRect place = m_scale.toDevice(element->rect());
        if (overlaps(place, clip)) {
            page::drawPicture(m_id, picture, place.left, place.top, place.width, place.height);
        }
    }
    page::endPaint(m_id);
}

void FormView::showChanges()
{
    const toolkit::FormChanges changes = m_form.takeChanges();
    // A moved element reports where it was and where it is, mostly the same pixels: one
    // rectangle around both draws less than the two apart.
    std::vector<DeviceRect> dirty;
    for (const toolkit::TwipRect &area : changes.areas) {
        DeviceRect rect = m_scale.covering(area);
        for (auto it = dirty.begin(); it != dirty.end();) {
            if (overlaps(*it, rect)) {
                rect = united(rect, *it);
                it = dirty.erase(it);
            } else {
                ++it;
            }
        }
        dirty.push_back(rect);
    }
    for (const DeviceRect &rect : dirty) {
        paint(rect);
    }
    if (changes.buttons) {
        showButtonStates();
    }
}

void FormView::showButtonStates()
{
    int index = 0;
    for (const auto &button : m_form.buttons()) {
        page::setButtonEnabled(m_id, index++, button->Enabled());
    }
}

void FormView::deliver(const std::function<void()> &handler)
{
    deliverEvent([&] {
        // Also when the handler throws: what it did before its error stays done, and is shown
        // before the error is.
        struct ShowChanges
        {
            FormView &view;
            ~ShowChanges() { view.showChanges(); }
        } showChanges{*this};
        handler();
    });
}

void FormView::pointer(PointerAction action, std::int16_t buttons, std::int16_t shift, int x, int y)
{
    const float tx = m_scale.toTwips(x);
    const float ty = m_scale.toTwips(y);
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

void FormView::cancelHold() {}

void FormView::buttonClicked(int button)
{
    if (button < 0 || static_cast<std::size_t>(button) >= m_form.buttons().size()) {
        return;
    }
    toolkit::PushButton *model = m_form.buttons()[static_cast<std::size_t>(button)].get();
    deliver([model] { model->click(); });
}

void FormView::buttonFocused(int) {}

std::vector<int> FormView::tabOrder() const
{
    std::vector<int> order;
    for (std::size_t i = 0; i < m_form.buttons().size(); ++i) {
        if (m_form.buttons()[i]->Enabled()) {
            order.push_back(static_cast<int>(i));
        }
    }
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_form.buttons()[static_cast<std::size_t>(a)]->tabIndex() <
               m_form.buttons()[static_cast<std::size_t>(b)]->tabIndex();
    });
    return order;
}

int FormView::tabTarget(int from, bool backwards) const
{
    const std::vector<int> order = tabOrder();
    if (order.empty()) {
        return -1;
    }
    const auto at = std::find(order.begin(), order.end(), from);
    const int count = static_cast<int>(order.size());
    if (at == order.end()) {
        return backwards ? order.back() : order.front();
    }
    const int position = static_cast<int>(at - order.begin());
    return order[static_cast<std::size_t>((position + (backwards ? count - 1 : 1)) % count)];
}

} // namespace webbackend
