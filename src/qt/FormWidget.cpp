#include "FormWidget.h"

#include "EventDelivery.h"
#include "FormButton.h"
#include "FormMouse.h"
#include "PictureStretch.h"
#include "PixelGeometry.h"

#include "pictures/PictureTable.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTransform>

#include <algorithm>

namespace qtbackend {

namespace {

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
        naturalPicture(element->picture());
    }

    // Child widgets lie above everything that paintEvent draws.
    for (const auto &model : m_form.buttons()) {
        auto *button = new FormButton(QString::fromStdString(model->caption()), this);
        QFont font(QString::fromStdString(model->font().family), model->font().points,
                   model->font().bold ? QFont::Bold : QFont::Normal);
        button->setFont(font);
        button->setGeometry(toPixelRect(model->rect()));
        button->setEnabled(model->Enabled());
        button->setVisible(model->Visible());
        button->installEventFilter(this);
        toolkit::PushButton *raw = model.get();
        connect(button, &QPushButton::clicked, this,
                [this, raw] { deliver([raw] { raw->click(); }); });
        m_buttons.emplace_back(raw, button);
    }
    // Qt's chain follows the form's order, for whatever walks it besides Tab.
    const std::vector<toolkit::PushButton *> order = m_form.tabOrder();
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(button(order[i - 1]->name()), button(order[i]->name()));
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

toolkit::PixelScale FormWidget::pixelScale() const
{
    return toolkit::PixelScale(devicePixelRatioF());
}

void FormWidget::showChanges()
{
    const toolkit::FormChanges changes = m_form.takeChanges();
    const toolkit::PixelScale scale = pixelScale();
    for (const toolkit::PixelRect &rect : scale.repaintRects(changes.areas)) {
        update(repaintRect(rect, scale));
    }
    // The focus first: a button that Qt disables while it holds the focus would hand it on to
    // the next one.
    if (changes.focus) {
        showFocus(Qt::OtherFocusReason);
    }
    if (changes.buttons) {
        for (const auto &[model, button] : m_buttons) {
            button->setEnabled(model->Enabled());
            if (button->isVisibleTo(this) != model->Visible()) {
                button->setVisible(model->Visible());
            }
        }
    }
}

void FormWidget::deliver(const std::function<void()> &handler)
{
    // What a handler did before an error stays done, and is shown before the error is.
    eventGate().deliver(handler, [this] { showChanges(); });
}

void FormWidget::showFocus(Qt::FocusReason reason)
{
    for (const auto &[model, button] : m_buttons) {
        if (model == m_form.focus()) {
            button->setFocus(reason);
            return;
        }
    }
    setFocus(reason);
}

// Qt moved the focus: a click on a button, or the window taking it back.
bool FormWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (const auto &[model, button] : m_buttons) {
            if (button == watched) {
                m_form.setFocus(model);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormWidget::focusInEvent(QFocusEvent *event)
{
    m_form.setFocus(nullptr);
    QWidget::focusInEvent(event);
}

bool FormWidget::focusNextPrevChild(bool next)
{
    if (toolkit::PushButton *target = m_form.nextInTabOrder(next)) {
        m_form.setFocus(target);
        showFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

// Space presses the focused button as Qt's buttons do; Enter and Return, which they pass on,
// press it here.
void FormWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) {
            deliver([this] { m_form.pressFocused(); });
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

// Another window took the keyboard, or the window went out of sight: the mouse may be taken from
// it and its release never come, so the hold ends now. The holder hears of it through the gate,
// like any event.
void FormWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        deliver([this] { m_form.cancelHold(); });
    }
    QWidget::changeEvent(event);
}

void FormWidget::hideEvent(QHideEvent *event)
{
    deliver([this] { m_form.cancelHold(); });
    QWidget::hideEvent(event);
}

void FormWidget::showEvent(QShowEvent *event)
{
    // A window the program shows takes the keyboard focus, on its first button, like any window
    // the user has just opened; without this a window manager may leave the focus where it was.
    // A window shown again by the window system (restored from an icon) is not the program's
    // doing.
    if (!event->spontaneous()) {
        m_form.focusFirst();
        showFocus(Qt::OtherFocusReason);
        if (isWindow()) {
            activateWindow();
        }
    }
    QWidget::showEvent(event);
}

void FormWidget::releasePictures()
{
    m_pixmaps.clear();
    m_stretched.clear();
}

const QPixmap &FormWidget::naturalPicture(const std::string &picture)
{
    auto it = m_pixmaps.find(picture);
    if (it == m_pixmaps.end()) {
        it = m_pixmaps.emplace(picture, QPixmap::fromImage(pictures::decodePicture(picture).image))
                 .first;
    }
    return it->second;
}

const QPixmap &FormWidget::drawnPicture(const std::string &picture, QSize size)
{
    const QPixmap &natural = naturalPicture(picture);
    if (natural.size() == size) {
        return natural;
    }
    auto it = m_stretched.find(picture);
    if (it == m_stretched.end() || it->second.size() != size) {
        // Nearest neighbour, so sight edges stay sharp.
        it = m_stretched
                 .insert_or_assign(picture,
                                   QPixmap::fromImage(stretchedPicture(natural.toImage(), size)))
                 .first;
    }
    return it->second;
}

void FormWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Drawn in device pixels, on the grid the pointer is read on: the aim that looks centred is
    // the aim that is centred.
    const toolkit::PixelScale scale = pixelScale();
    painter.setWorldTransform(QTransform::fromScale(1 / scale.scale(), 1 / scale.scale()));
    for (const auto &element : m_form.pictures()) {
        if (!element->Visible()) {
            continue;
        }
        const QRect place = toDeviceRect(element->rect(), scale);
        if (event->region().intersects(toLogicalRect(place, scale))) {
            drawInBands(painter, place.topLeft(), drawnPicture(element->picture(), place.size()));
        }
    }
}

// Press and release carry the button that changed, a move the buttons held; each goes with the
// buttons Qt reports down, so that the form ends a hold whose release was lost.
void FormWidget::mousePressEvent(QMouseEvent *event)
{
    const FormMouse m = formMouse(event->button(), *event, *this, pixelScale());
    const std::int16_t down = formButtons(event->buttons());
    deliver([&] { m_form.reportPress(m.button, down, m.shift, m.x, m.y); });
}

void FormWidget::mouseMoveEvent(QMouseEvent *event)
{
    const FormMouse m = formMouse(event->buttons(), *event, *this, pixelScale());
    deliver([&] { m_form.reportMove(m.button, m.shift, m.x, m.y); });
}

void FormWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const FormMouse m = formMouse(event->button(), *event, *this, pixelScale());
    const std::int16_t down = formButtons(event->buttons());
    deliver([&] { m_form.reportRelease(m.button, down, m.shift, m.x, m.y); });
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
