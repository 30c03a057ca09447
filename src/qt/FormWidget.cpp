#include "FormWidget.h"

#include "EventDelivery.h"
#include "FormButton.h"
#include "PixelGeometry.h"

#include "pictures/PictureTable.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

#include <algorithm>
#include <cstdint>

namespace qtbackend {

namespace {

std::int16_t buttonValue(Qt::MouseButtons buttons)
{
    std::int16_t value = 0;
    if (buttons & Qt::LeftButton) {
        value |= toolkit::LeftButton;
    }
    if (buttons & Qt::RightButton) {
        value |= toolkit::RightButton;
    }
    if (buttons & Qt::MiddleButton) {
        value |= toolkit::MiddleButton;
    }
    return value;
}

std::int16_t shiftValue(Qt::KeyboardModifiers modifiers)
{
    std::int16_t value = 0;
    if (modifiers & Qt::ShiftModifier) {
        value |= 1;
    }
    if (modifiers & Qt::ControlModifier) {
        value |= 2;
    }
    if (modifiers & Qt::AltModifier) {
        value |= 4;
    }
    return value;
}

// Logical pixels, so that a press lands on the same element at any device pixel ratio.
float twipsX(const QMouseEvent *event)
{
    return static_cast<float>(event->position().x() * toolkit::kTwipsPerPixel);
}

float twipsY(const QMouseEvent *event)
{
    return static_cast<float>(event->position().y() * toolkit::kTwipsPerPixel);
}

// A Qt mouse event as the form takes it.
struct MouseArgs
{
    std::int16_t button;
    std::int16_t shift;
    float x;
    float y;
};

MouseArgs mouseArgs(Qt::MouseButtons buttons, const QMouseEvent *event)
{
    return {buttonValue(buttons), shiftValue(event->modifiers()), twipsX(event), twipsY(event)};
}

// Qt blends a large picture in parts on threads it starts for that, which on the first frame costs
// more than the blending: bands this small are drawn on the calling thread.
void drawInBands(QPainter &painter, QPoint topLeft, const QPixmap &pixmap)
{
    constexpr int kBandPixels = 65535;
    const int rows = std::max(1, kBandPixels / std::max(1, pixmap.width()));
    for (int y = 0; y < pixmap.height(); y += rows) {
        const int height = std::min(rows, pixmap.height() - y);
        painter.drawPixmap(topLeft + QPoint(0, y), pixmap, QRect(0, y, pixmap.width(), height));
    }
}

} // namespace

FormWidget::FormWidget(toolkit::Form &form, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_form(form)
{
    // The caption and client area the form was laid out with.
    setWindowTitle(QString::fromStdString(m_form.caption()));
    resize(toPixels(m_form.clientWidth()), toPixels(m_form.clientHeight()));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setMouseTracking(true);

    for (const auto &element : m_form.pictures()) {
        if (!m_pixmaps.contains(element->picture())) {
            m_pixmaps.emplace(
                element->picture(),
                QPixmap::fromImage(pictures::decodePicture(element->picture()).image));
        }
    }

    // Child widgets lie above everything that paintEvent draws.
    std::vector<toolkit::PushButton *> tabOrder;
    for (const auto &model : m_form.buttons()) {
        auto *button = new FormButton(QString::fromStdString(model->caption()), this);
        QFont font(QString::fromStdString(model->font().family), model->font().points,
                   model->font().bold ? QFont::Bold : QFont::Normal);
        button->setFont(font);
        button->setGeometry(toPixelRect(model->rect()));
        button->setEnabled(model->Enabled());
        toolkit::PushButton *raw = model.get();
        connect(button, &QPushButton::clicked, this,
                [this, raw] { deliver([raw] { raw->click(); }); });
        m_buttons.emplace_back(raw, button);
        tabOrder.push_back(raw);
    }
    std::stable_sort(tabOrder.begin(), tabOrder.end(),
                     [](const auto *a, const auto *b) { return a->tabIndex() < b->tabIndex(); });
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(button(tabOrder[i - 1]->name()), button(tabOrder[i]->name()));
    }
    if (!tabOrder.empty()) {
        button(tabOrder.front()->name())->setFocus();
    }
    // Whatever the form held before it was shown is drawn in full by the first paint.
    m_form.takeChanges();
}

FormButton *FormWidget::button(const std::string &name) const
{
    for (const auto &[model, button] : m_buttons) {
        if (model->name() == name) {
            return button;
        }
    }
    return nullptr;
}

void FormWidget::showChanges()
{
    const toolkit::FormChanges changes = m_form.takeChanges();
    // A moved element reports where it was and where it is, mostly the same pixels: one
    // rectangle around both repaints faster than the two as a region.
    std::vector<QRect> dirty;
    for (const toolkit::TwipRect &area : changes.areas) {
        QRect rect = coveringPixelRect(area);
        for (auto it = dirty.begin(); it != dirty.end();) {
            if (it->intersects(rect)) {
                rect |= *it;
                it = dirty.erase(it);
            } else {
                ++it;
            }
        }
        dirty.push_back(rect);
    }
    for (const QRect &rect : dirty) {
        update(rect);
    }
    if (changes.buttons) {
        for (const auto &[model, button] : m_buttons) {
            // Qt hands the focus of a button it disables on to the next one, where the next key
            // meant for this button would press that one. The window itself takes the focus
            // instead: a key there presses nothing.
            if (!model->Enabled() && focusWidget() == button) {
                setFocus(Qt::OtherFocusReason);
            }
            button->setEnabled(model->Enabled());
        }
    }
}

void FormWidget::deliver(const std::function<void()> &handler)
{
    deliverEvent([&] {
        // Also when the handler throws: what it did before its error stays done, and is shown
        // before the error is.
        struct ShowChanges
        {
            FormWidget &widget;
            ~ShowChanges() { widget.showChanges(); }
        } showChanges{*this};
        handler();
    });
}

void FormWidget::showEvent(QShowEvent *event)
{
    // A window the program shows takes the keyboard focus, like any window the user has just
    // opened; without this a window manager may leave the focus where it was. A window shown
    // again by the window system (restored from an icon) is not the program's doing.
    if (isWindow() && !event->spontaneous()) {
        activateWindow();
    }
    QWidget::showEvent(event);
}

void FormWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Nearest neighbour when the device pixel ratio is above 1, so sight edges stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const auto &element : m_form.pictures()) {
        if (!element->Visible()) {
            continue;
        }
        const QRect place = toPixelRect(element->rect());
        if (event->region().intersects(place)) {
            drawInBands(painter, place.topLeft(), m_pixmaps.at(element->picture()));
        }
    }
}

// Press and release carry the button that changed, a move the buttons held.
void FormWidget::mousePressEvent(QMouseEvent *event)
{
    const MouseArgs a = mouseArgs(event->button(), event);
    deliver([&] { m_form.mouseDown(a.button, a.shift, a.x, a.y); });
}

void FormWidget::mouseMoveEvent(QMouseEvent *event)
{
    const MouseArgs a = mouseArgs(event->buttons(), event);
    deliver([&] { m_form.mouseMove(a.button, a.shift, a.x, a.y); });
}

void FormWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const MouseArgs a = mouseArgs(event->button(), event);
    deliver([&] { m_form.mouseUp(a.button, a.shift, a.x, a.y); });
}

void FormWidget::closeEvent(QCloseEvent *event)
{
    // A copy: the handler may clear closeRequested while it runs.
    if (const std::function<void()> handler = closeRequested) {
        deliver(handler);
    }
    event->accept();
}

} // namespace qtbackend
