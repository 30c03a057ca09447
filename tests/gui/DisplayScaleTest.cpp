#include "GuiTestSupport.h"

#include "qt/FormButton.h"
#include "qt/FormWidget.h"
#include "range/RangeWindow.h"
#include "toolkit/PixelScale.h"

#include <QTest>
#include <QWindow>

#include <cmath>
#include <optional>
#include <vector>

// The range window at the display scale that the environment gives (QT_SCALE_FACTOR; CTest runs
// this test once at each of 1, 1.25, 1.5, 1.75 and 2, since Qt takes the scale once per process).
class DisplayScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void theAimThatLooksCentredPutsTheHoleOnTheCentre();
};

namespace {

// Sight corners that put a sight's centre on the small target's centre, 4560, 2760 twips.
constexpr float kCentredLeft = 3435;
constexpr float kCentredTop = 1635;

// A user's hand on the mouse, which moves by whole device pixels, through the window system.
class Hand
{
public:
    Hand(QWindow *window, qreal scale) : m_window(window), m_scale(scale) {}

    void press(QPoint device) { send(QEvent::MouseButtonPress, device, Qt::LeftButton); }
    void move(QPoint device) { send(QEvent::MouseMove, device, Qt::LeftButton); }
    void release(QPoint device) { send(QEvent::MouseButtonRelease, device, Qt::NoButton); }

private:
    void send(QEvent::Type type, QPoint device, Qt::MouseButtons held)
    {
        const QPointF logical = QPointF(device) / m_scale;
        QTest::lastMouseTimestamp += 1000;
        qt_handleMouseEvent(m_window, logical, m_window->mapToGlobal(logical), held,
                            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type,
                            Qt::NoModifier, QTest::lastMouseTimestamp);
        QCoreApplication::processEvents();
    }

    QWindow *m_window;
    qreal m_scale;
};

// The device pixel on which the pointer is at these twips, if there is one.
std::optional<int> devicePixelAt(const toolkit::PixelScale &scale, float twips)
{
    for (int p = 0; p < 4000; ++p) {
        if (scale.pointerTwips(p) == twips) {
            return p;
        }
    }
    return std::nullopt;
}

// Where the drawn pixels of the one element shown around the small target lie: the device pixels
// that do not show the window's background.
QRect drawnBounds(const QImage &grab, QRect area, QRgb background)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((grab.pixel(x, y) | 0xff000000u) != (background | 0xff000000u)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QPointF centre(QRect rect)
{
    return QPointF(rect.left() + rect.width() / 2.0, rect.top() + rect.height() / 2.0);
}

} // namespace

void DisplayScaleTest::theAimThatLooksCentredPutsTheHoleOnTheCentre()
{
    testsupport::RecordingSoundPlayer sound;
    range::RangeWindow model(sound, "/opt/mirator");
    qtbackend::FormWidget widget(model.form());
    guitest::showActive(widget);
    const qreal ratio = widget.devicePixelRatioF();
    QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    const toolkit::PixelScale scale(ratio);

    QTest::mouseClick(widget.button("cmdLaden"), Qt::LeftButton);
    QVERIFY(model.ringkorn.Visible());
    Hand hand(widget.windowHandle(), ratio);

    // Take the sight at a device pixel, drag it by whole device pixels until its corner lies at the
    // wanted twips, let go there.
    const auto dragTo = [&](toolkit::PictureElement &sight, QPoint grip, float left, float top) {
        const std::optional<int> x =
            devicePixelAt(scale, left + scale.pointerTwips(grip.x()) - sight.Left());
        const std::optional<int> y =
            devicePixelAt(scale, top + scale.pointerTwips(grip.y()) - sight.Top());
        QVERIFY2(x && y, "no device pixel puts the sight there");
        hand.press(grip);
        hand.move(QPoint(*x, *y));
        hand.release(QPoint(*x, *y));
        QCOMPARE(sight.Left(), left);
        QCOMPARE(sight.Top(), top);
    };
    // The ring front sight in its middle; the rear sight at its left edge, outside the front
    // sight's square.
    dragTo(model.ringkorn,
           QPoint(scale.toDevice(model.ringkorn.Left() + 1000),
                  scale.toDevice(model.ringkorn.Top() + 1000)),
           kCentredLeft, kCentredTop);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(model.diopter.Visible());
    dragTo(model.diopter,
           QPoint(scale.toDevice(model.diopter.Left() + 150),
                  scale.toDevice(model.diopter.Top() + 1125)),
           kCentredLeft, kCentredTop);
    if (QTest::currentTestFailed()) {
        return;
    }

    QCOMPARE(sound.played.size(), 1u);
    const toolkit::PictureElement &hole = model.schussloch(0);
    QCOMPARE(hole.Left() + hole.Width() / 2, 14025.0f);
    QCOMPARE(hole.Top() + hole.Height() / 2, 4215.0f);

    // Each of the three drawn alone around the small target: their drawn centres meet.
    const QRgb background = widget.palette().color(QPalette::Button).rgb();
    const QRect around(QPoint(scale.toDevice(3000), scale.toDevice(1200)),
                       QPoint(scale.toDevice(6300), scale.toDevice(4500)));
    toolkit::PictureElement *const shown[] = {&model.scheibe_klein, &model.ringkorn,
                                              &model.diopter};
    std::vector<QPointF> centres;
    for (toolkit::PictureElement *element : shown) {
        for (toolkit::PictureElement *other : shown) {
            other->setVisible(other == element);
        }
        widget.showChanges();
        const QRect bounds = drawnBounds(guitest::grabbed(widget), around, background);
        QVERIFY2(!bounds.isEmpty() && around.adjusted(1, 1, -1, -1).contains(bounds),
                 element->name().c_str());
        centres.push_back(centre(bounds));
    }
    for (std::size_t i = 1; i < centres.size(); ++i) {
        QVERIFY2(std::abs(centres[i].x() - centres[0].x()) <= 0.5 &&
                     std::abs(centres[i].y() - centres[0].y()) <= 0.5,
                 qPrintable(QStringLiteral("%1 drawn at %2,%3, the small target at %4,%5")
                                .arg(QString::fromStdString(shown[i]->name()))
                                .arg(centres[i].x())
                                .arg(centres[i].y())
                                .arg(centres[0].x())
                                .arg(centres[0].y())));
    }
}

QTEST_MAIN(DisplayScaleTest)
#include "DisplayScaleTest.moc"
