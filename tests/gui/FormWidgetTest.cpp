/*
 * Tests the Qt widget that shows a toolkit form. It paints picture elements bottom to top, lets
 * transparent pixels show what lies below, and repaints only what changed. It passes mouse events
 * to elements in twips with button and shift codes, builds buttons from the form's place, font and
 * tab order, and turns an exception from any handler into a critical message box that ends the
 * event loop with status 1. Each test builds a fresh TestForm, wraps it in a FormWidget shown at
 * 600 x 600 and drives it with QTest. expectedAt works out separately what each device pixel
 * should show, so the painting check does not depend on the widget's own arithmetic.
 */
#include "GuiTestSupport.h"

#include "pictures/PictureTable.h"
#include "qt/EventDelivery.h"
#include "qt/FormButton.h"
#include "qt/FormWidget.h"
#include "qt/PixelGeometry.h"
#include "toolkit/Form.h"
#include "toolkit/PixelScale.h"
#include "toolkit/RuntimeError.h"

#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using guitest::opaque;
using guitest::picture;
using guitest::shown;

namespace {

// A form whose elements overlap in known ways, 600 x 600 pixels.
struct TestForm
{
    // 9000 twips over 600 pixels makes 15 twips per pixel; every pixel figure in the tests below
    // is a twip figure divided by 15.
    toolkit::Form form{"frmTest", "Test", 9000, 9000};
    // 558 x 562 pixels from the corner, so it lies under most other elements, while 580,590 lies
    // beyond it and shows only the background.
    toolkit::PictureElement &target =
        form.addPicture("target", "largeTarget", {0, 0, 8370, 8430}, true);
    // Pixels 60 to 80 each way; its picture is a disc whose transparent corners show the large
    // target, as the rows at 70,70 and 60,60 expect.
    toolkit::PictureElement &hole = form.addPicture("hole", "hole", {900, 900, 315, 315}, true);
    // Pixels 100 to 149 each way and not visible, so 125,125 shows the target until the repaint
    // test makes it visible.
    toolkit::PictureElement &hiddenPellet =
        form.addPicture("hiddenPellet", "pellet", {1500, 1500, 750, 750}, false);
    // Pixels 200 to 349 each way; a ring whose transparent inside shows the target, so 340,275
    // maps to source pixel 140,75 but 275,275 falls through.
    toolkit::PictureElement &sight =
        form.addPicture("sight", "rearSight", {3000, 3000, 2250, 2250}, true);
    // 2.5 and 1.5 pixels: both round to 2.
    toolkit::PictureElement &pellet =
        form.addPicture("pellet", "pellet", {37.5f, 22.5f, 750, 750}, true);
    // Created against the tab order, over the large target.
    toolkit::PushButton &cmdB =
        form.addButton("cmdB", "B", {"MS Sans Serif", 12, true}, {6600, 7800, 1215, 495}, 1);
    // Added after cmdB but with tab index 0, so it takes focus first; 1500, 7800, 1215 and 495
    // twips give 100, 520, 81 and 33 pixels.
    toolkit::PushButton &cmdA =
        form.addButton("cmdA", "A", {"Arial", 24, true}, {1500, 7800, 1215, 495}, 0);
};

// One handler call as record saw it: 'D' for down, 'M' for move, 'U' for up.
struct MouseRecord
{
    char kind;
    int button;
    int shift;
    float x;
    float y;
};

// The handlers capture log by reference, so the vector must outlive every event the widget
// delivers to this element.
void record(toolkit::PictureElement &element, std::vector<MouseRecord> &log)
{
    element.MouseDown = [&log](auto b, auto s, float x, float y) {
        log.push_back({'D', b, s, x, y});
    };
    element.MouseMove = [&log](auto b, auto s, float x, float y) {
        log.push_back({'M', b, s, x, y});
    };
    element.MouseUp = [&log](auto b, auto s, float x, float y) {
        log.push_back({'U', b, s, x, y});
    };
}

// Remembers the region of every paint event the widget receives.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget &widget) { widget.installEventFilter(this); }
    std::vector<QRegion> regions;

protected:
    // Always returns false, so the widget still gets and handles each paint; the spy only watches.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            regions.push_back(static_cast<QPaintEvent *>(event)->region());
        }
        return false;
    }
};

// What a device pixel must show: the topmost visible element whose drawn rectangle holds it and
// whose picture is opaque there, stretched nearest neighbour (the picture's pixel under the device
// pixel's centre); else the window's background.
QRgb expectedAt(const toolkit::Form &form, const toolkit::PixelScale &scale, QPoint device,
                QRgb background)
{
    const auto &elements = form.pictures();
    // Walks from the last element added to the first, so the topmost match wins and lower elements
    // are reached only through transparent pixels.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const QRect drawn = qtbackend::toDeviceRect((*it)->rect(), scale);
        if (!(*it)->Visible() || !drawn.contains(device)) {
            continue;
        }
        const QImage image = picture((*it)->picture());
        // Samples under the device pixel's centre: (2d+1)*w/(2*dw) equals floor((d+0.5)*w/dw).
        // With a 150-pixel picture drawn over 300 device pixels, offset 5 gives 1650/600, so
        // source pixel 2.
        const QRgb colour =
            image.pixel((2 * (device.x() - drawn.x()) + 1) * image.width() / (2 * drawn.width()),
                        (2 * (device.y() - drawn.y()) + 1) * image.height() / (2 * drawn.height()));
        // Any non-zero alpha counts as drawn; only fully transparent pixels pass on to the element
        // below.
        if (qAlpha(colour) != 0) {
            return opaque(colour);
        }
    }
    return opaque(background);
}

void showAndActivate(QWidget &widget)
{
    // The same size as the form's 600 x 600 pixels, so no part of the form is clipped.
    widget.resize(600, 600);
    guitest::showActive(widget);
}

} // namespace

class FormWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void paintsElementsBottomToTopLeavingTransparentPixelsUndrawn_data();
    void paintsElementsBottomToTopLeavingTransparentPixelsUndrawn();
    void repaintsOnlyTheAreaThatAnEventChanged();
    void aMoveRepaintsWhereTheElementWasAndWhereItIs_data();
    void aMoveRepaintsWhereTheElementWasAndWhereItIs();
    void mouseReachesTheElementInTwipsWithButtonAndShift_data();
    void mouseReachesTheElementInTwipsWithButtonAndShift();
    void movesReachTheModelWithAndWithoutAButtonHeld();
    void buttonsTakePlaceFontAndTabOrderFromTheForm();
    void buttonsLieAboveEveryPictureElement();
    void focusedButtonIsPressedBySpaceAndEnter_data();
    void focusedButtonIsPressedBySpaceAndEnter();
    void disabledButtonIgnoresClicksAndEnabledIsMirrored();
    void handlerErrorShowsMessageBoxAndEndsTheProgram_data();
    void handlerErrorShowsMessageBoxAndEndsTheProgram();
};

void FormWidgetTest::paintsElementsBottomToTopLeavingTransparentPixelsUndrawn_data()
{
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QPoint>("sourcePixel");

    // The pellet's corner of 2.5 and 1.5 pixels rounds to 2,2, which must show the pellet's own
    // first pixel.
    QTest::newRow("pellet corner at its rounded place") << QPoint(2, 2) << "pellet" << QPoint(0, 0);
    QTest::newRow("left of and above the pellet") << QPoint(1, 1) << "largeTarget" << QPoint(1, 1);
    QTest::newRow("right of the pellet") << QPoint(52, 10) << "largeTarget" << QPoint(52, 10);
    QTest::newRow("hole disc above the large target") << QPoint(70, 70) << "hole" << QPoint(10, 10);
    QTest::newRow("hole corner shows the large target")
        << QPoint(60, 60) << "largeTarget" << QPoint(60, 60);
    QTest::newRow("hidden element is not drawn")
        << QPoint(125, 125) << "largeTarget" << QPoint(125, 125);
    QTest::newRow("sight ring") << QPoint(340, 275) << "rearSight" << QPoint(140, 75);
    QTest::newRow("inside of the sight shows the large target")
        << QPoint(275, 275) << "largeTarget" << QPoint(275, 275);
    QTest::newRow("no element: the window's background")
        << QPoint(580, 590) << QString() << QPoint();
}

void FormWidgetTest::paintsElementsBottomToTopLeavingTransparentPixelsUndrawn()
{
    QFETCH(QPoint, where);
    QFETCH(QString, source);
    QFETCH(QPoint, sourcePixel);

    TestForm f;
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);

    const QRgb background = widget.palette().color(QPalette::Button).rgb();
    const QImage grab = guitest::grabbed(widget);
    const int ratio = qRound(widget.devicePixelRatioF());
    // Compares the named source pixel directly only where a logical pixel is one device pixel; the
    // loop below covers every ratio.
    if (ratio == 1) {
        const QRgb expected =
            source.isEmpty() ? background : picture(source.toStdString()).pixel(sourcePixel);
        QCOMPARE(QColor(shown(grab, where)), QColor(opaque(expected)));
    }
    // Each device pixel of that logical pixel: elements on half pixels are drawn on odd device
    // pixels at twice the density.
    const toolkit::PixelScale scale(widget.devicePixelRatioF());
    for (int dy = 0; dy < ratio; ++dy) {
        for (int dx = 0; dx < ratio; ++dx) {
            // At ratio 2, logical 2,2 covers device pixels 4 and 5 in each direction, all four
            // checked against expectedAt.
            const QPoint device = where * ratio + QPoint(dx, dy);
            QCOMPARE(QColor(opaque(grab.pixel(device))),
                     QColor(expectedAt(f.form, scale, device, background)));
        }
    }
}

void FormWidgetTest::repaintsOnlyTheAreaThatAnEventChanged()
{
    TestForm f;
    // A press on the large target makes the hidden pellet visible: a change confined to its 50 x
    // 50 pixels.
    f.target.MouseDown = [&f](auto, auto, float, float) { f.hiddenPellet.setVisible(true); };
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);
    PaintSpy spy(widget);
    // Lets the first full paint run before the spy's record is cleared, so only paints caused by
    // the press are counted.
    QTest::qWait(0);
    spy.regions.clear();

    // 450,50 lies on the large target and outside the sight, so the target's handler takes the
    // press.
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(450, 50));
    QTRY_VERIFY(!spy.regions.empty());
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(450, 50));
    QTest::qWait(0);

    const QRect pellet(100, 100, 50, 50);
    // Two pixels of slack around the pellet allow for rounding at scaled device pixels; any paint
    // beyond this fails.
    const QRect allowed = pellet.adjusted(-2, -2, 2, 2);
    QRegion painted;
    for (const QRegion &region : spy.regions) {
        QVERIFY2(allowed.contains(region.boundingRect()),
                 qPrintable(QStringLiteral("painted beyond the change: %1,%2 %3x%4")
                                .arg(region.boundingRect().x())
                                .arg(region.boundingRect().y())
                                .arg(region.boundingRect().width())
                                .arg(region.boundingRect().height())));
        painted += region;
    }
    QVERIFY(painted.contains(pellet));
    // The pellet's first pixel now shows at its corner, so the limited repaint did draw the
    // change.
    QCOMPARE(QColor(shown(guitest::grabbed(widget), QPoint(100, 100))),
             QColor(opaque(picture("pellet").pixel(0, 0))));
}

void FormWidgetTest::aMoveRepaintsWhereTheElementWasAndWhereItIs_data()
{
    QTest::addColumn<QPoint>("to");
    // A short move repaints one rectangle around both places; a long one the two places alone,
    // not the ground between them.
    QTest::newRow("short move") << QPoint(205, 203);
    // 430,420 is past the old rectangle's far edge at 349, so before and after do not overlap.
    QTest::newRow("long move") << QPoint(430, 420);
}

void FormWidgetTest::aMoveRepaintsWhereTheElementWasAndWhereItIs()
{
    QFETCH(QPoint, to);
    TestForm f;
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);
    PaintSpy spy(widget);
    QTest::qWait(0);
    spy.regions.clear();

    // The rear sight, 150 x 150 pixels at 200, 200.
    f.target.MouseDown = [&f, to](auto, auto, float, float) {
        // Multiplying by 15 turns the wanted pixel corner into twips.
        f.sight.Move(static_cast<float>(to.x() * 15), to.y() * 15);
    };
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(500, 50));
    QTRY_VERIFY(!spy.regions.empty());
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(500, 50));
    QTest::qWait(0);

    const QRect before(200, 200, 150, 150);
    const QRect after(to, QSize(150, 150));
    QRegion painted;
    for (const QRegion &region : spy.regions) {
        painted += region;
    }
    QVERIFY(painted.contains(before));
    QVERIFY(painted.contains(after));
    const QRect around = (before | after).adjusted(-2, -2, 2, 2);
    QVERIFY(around.contains(painted.boundingRect()));
    if (!before.intersects(after)) {
        // 360,360 lies between the old square's end at 349 and the new one's start at 430: ground
        // that a long move must not repaint.
        QVERIFY(!painted.contains(QPoint(360, 360)));
    }
    // The top of the ring moved off this pixel in both cases: the target shows there again.
    const QPoint ringWas(before.x() + 75, before.y() + 4);
    QCOMPARE(QColor(shown(guitest::grabbed(widget), ringWas)),
             QColor(opaque(picture("largeTarget").pixel(ringWas))));
}

void FormWidgetTest::mouseReachesTheElementInTwipsWithButtonAndShift_data()
{
    QTest::addColumn<Qt::MouseButton>("qtButton");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shift");

    // Button codes are 1, 2 and 4 for left, right and middle; shift is a bit sum of 1 for Shift, 2
    // for Ctrl and 4 for Alt, so all three give 7.
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 0;
    QTest::newRow("right with shift")
        << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << 1;
    QTest::newRow("middle with ctrl")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 4 << 2;
    QTest::newRow("left with alt")
        << Qt::LeftButton << Qt::KeyboardModifiers(Qt::AltModifier) << 1 << 4;
    QTest::newRow("left with shift, ctrl and alt")
        << Qt::LeftButton
        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << 1
        << 7;
}

void FormWidgetTest::mouseReachesTheElementInTwipsWithButtonAndShift()
{
    QFETCH(Qt::MouseButton, qtButton);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, button);
    QFETCH(int, shift);

    TestForm f;
    std::vector<MouseRecord> log;
    record(f.sight, log);
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);

    // 210,230 pixels are 3150,3450 twips on the form; less the sight's corner at 3000,3000 that
    // leaves 150,450, the figures checked below.
    QTest::mousePress(&widget, qtButton, modifiers, QPoint(210, 230));
    QTest::mouseRelease(&widget, qtButton, modifiers, QPoint(210, 230));

    QCOMPARE(log.size(), 2u);
    for (std::size_t i = 0; i < log.size(); ++i) {
        QCOMPARE(log[i].kind, i == 0 ? 'D' : 'U');
        QCOMPARE(log[i].button, button);
        QCOMPARE(log[i].shift, shift);
        QCOMPARE(log[i].x, 150.0f);
        QCOMPARE(log[i].y, 450.0f);
    }
}

void FormWidgetTest::movesReachTheModelWithAndWithoutAButtonHeld()
{
    TestForm f;
    std::vector<MouseRecord> log;
    record(f.sight, log);
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);

    QTest::mouseMove(&widget, QPoint(260, 260));
    QTRY_VERIFY(!log.empty());
    QCOMPARE(log.back().kind, 'M');
    // A move with no button held reports button 0.
    QCOMPARE(log.back().button, 0);
    // A move without a button takes the test's cursor path, which may land a pixel off when
    // device pixels are scaled; presses are exact.
    QVERIFY(std::abs(log.back().x - 900.0f) <= 15.0f);

    // The element that took the press keeps the moves and the release, wherever the pointer is.
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(260, 260));
    log.clear();
    // 500,20 is outside the sight, yet the sight gets the move: 7500-3000 and 300-3000 give 4500
    // and -2700, so coordinates may be negative.
    QTest::mouseMove(&widget, QPoint(500, 20));
    QTRY_VERIFY(!log.empty());
    QCOMPARE(log.back().kind, 'M');
    QCOMPARE(log.back().button, 1);
    QCOMPARE(log.back().x, 4500.0f);
    QCOMPARE(log.back().y, -2700.0f);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(500, 20));
    QCOMPARE(log.back().kind, 'U');
}

void FormWidgetTest::buttonsTakePlaceFontAndTabOrderFromTheForm()
{
    TestForm f;
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);
    qtbackend::FormButton *a = widget.button("cmdA");
    qtbackend::FormButton *b = widget.button("cmdB");
    QVERIFY(a != nullptr && b != nullptr);

    QCOMPARE(a->geometry(), QRect(100, 520, 81, 33));
    QCOMPARE(b->geometry(), QRect(440, 520, 81, 33));
    QCOMPARE(a->text(), QStringLiteral("A"));
    QCOMPARE(a->font().pointSize(), 24);
    QCOMPARE(b->font().pointSize(), 12);
    QVERIFY(a->font().bold() && b->font().bold());
    QCOMPARE(b->font().family(), QStringLiteral("MS Sans Serif"));
    // Neither button is default or auto-default, so Enter reaches only the button that has focus.
    QVERIFY(!a->isDefault() && !a->autoDefault() && !b->isDefault() && !b->autoDefault());

    // Focus arrives only after the window is activated, so this waits for it instead of checking
    // once.
    QTRY_COMPARE(QApplication::focusWidget(), a);
    guitest::pressKey(widget, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), b);
    guitest::pressKey(widget, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), a);
    guitest::pressKey(widget, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), b);
}

void FormWidgetTest::buttonsLieAboveEveryPictureElement()
{
    TestForm f;
    std::vector<MouseRecord> log;
    record(f.target, log);
    int clicks = 0;
    f.cmdB.Click = [&clicks] { ++clicks; };
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);

    // cmdB lies over the large target: the press goes to the button alone.
    QTest::mouseClick(widget.button("cmdB"), Qt::LeftButton);
    QCOMPARE(clicks, 1);
    // The large target lies under cmdB but received no mouse call at all.
    QVERIFY(log.empty());
    QCOMPARE(widget.childAt(QPoint(450, 530)), widget.button("cmdB"));
    // The button covers its whole rectangle, the corners that the style rounds off included.
    const QImage grab = guitest::grabbed(widget);
    const QRect rect = widget.button("cmdB")->geometry();
    // Each corner, as well as a point inside, must differ from the target's pixel there; a
    // rounded-off corner would show the target through.
    for (const QPoint p : {QPoint(450, 530), rect.topLeft(), rect.topRight(), rect.bottomLeft(),
                           rect.bottomRight()}) {
        QVERIFY2(shown(grab, p) != opaque(picture("largeTarget").pixel(p)),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }
}

void FormWidgetTest::focusedButtonIsPressedBySpaceAndEnter_data()
{
    // The rows supply the key column fetched below.
    guitest::addButtonKeyRows();
}

void FormWidgetTest::focusedButtonIsPressedBySpaceAndEnter()
{
    QFETCH(Qt::Key, key);
    TestForm f;
    int clicksA = 0;
    int clicksB = 0;
    f.cmdA.Click = [&clicksA] { ++clicksA; };
    f.cmdB.Click = [&clicksB] { ++clicksB; };
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);
    // Only once cmdA has focus does the key go to it; cmdB must stay unclicked.
    QTRY_COMPARE(QApplication::focusWidget(), widget.button("cmdA"));

    guitest::pressKey(widget, key);
    QCOMPARE(clicksA, 1);
    QCOMPARE(clicksB, 0);
}

void FormWidgetTest::disabledButtonIgnoresClicksAndEnabledIsMirrored()
{
    TestForm f;
    int clicks = 0;
    f.cmdB.Click = [&clicks] { ++clicks; };
    // A click on cmdA disables cmdB, a press on the sight enables it again.
    f.cmdA.Click = [&f] { f.cmdB.setEnabled(false); };
    f.sight.MouseDown = [&f](auto, auto, float, float) { f.cmdB.setEnabled(true); };
    qtbackend::FormWidget widget(f.form);
    showAndActivate(widget);

    QTest::mouseClick(widget.button("cmdA"), Qt::LeftButton);
    QVERIFY(!widget.button("cmdB")->isEnabled());
    QTest::mouseClick(widget.button("cmdB"), Qt::LeftButton);
    QCOMPARE(clicks, 0);

    // 205,275 lies within the sight's rectangle, so its MouseDown re-enables cmdB.
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(205, 275));
    QVERIFY(widget.button("cmdB")->isEnabled());
    QTest::mouseClick(widget.button("cmdB"), Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void FormWidgetTest::handlerErrorShowsMessageBoxAndEndsTheProgram_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("text");

    QTest::newRow("mouse press") << "press"
                                 << "Run-time error: Overflow: in a press";
    QTest::newRow("button click") << "click"
                                  << "Run-time error: Element array has no such element: x(5)";
    // An exception that is not a toolkit RuntimeError is still reported under the same prefix,
    // with its own message.
    QTest::newRow("close request") << "close"
                                   << "Run-time error: not a run-time error";
}

void FormWidgetTest::handlerErrorShowsMessageBoxAndEndsTheProgram()
{
    QFETCH(QString, trigger);
    QFETCH(QString, text);
    // A fresh run of the program: no error has ended it yet.
    qtbackend::setErrorReporter({});

    TestForm f;
    // Each handler changes something before it throws; that stays done.
    f.sight.MouseDown = [&f](auto, auto, float, float) {
        f.pellet.setVisible(false);
        throw toolkit::RuntimeError(toolkit::ErrorKind::Overflow, "in a press");
    };
    f.cmdA.Click = [&f] {
        f.pellet.setVisible(false);
        throw toolkit::RuntimeError(toolkit::ErrorKind::NoSuchElement, "x(5)");
    };
    qtbackend::FormWidget widget(f.form);
    widget.closeRequested = [&f] {
        f.pellet.setVisible(false);
        throw std::runtime_error("not a run-time error");
    };
    showAndActivate(widget);

    guitest::MessageBoxAnswerer answerer;
    bool shownBeforeBox = false;
    // Queued so that the trigger runs inside exec's loop, which the error path ends.
    QTimer::singleShot(0, &widget, [&] {
        if (trigger == "press") {
            QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(210, 230));
        } else if (trigger == "click") {
            QTest::mouseClick(widget.button("cmdA"), Qt::LeftButton);
        } else {
            widget.close();
        }
        // True only if the box appeared during the trigger itself, before control returned here.
        shownBeforeBox = answerer.boxes == 1;
        // Without an error the loop would never end: end it with a status the test rejects.
        if (answerer.boxes == 0) {
            QCoreApplication::exit(-2);
        }
    });
    const int status = QApplication::exec();

    // 1 is the status the error path ends the loop with; -2 would mean no error ended it.
    QCOMPARE(status, 1);
    QVERIFY(shownBeforeBox);
    QCOMPARE(answerer.boxes, 1);
    QCOMPARE(answerer.title, QStringLiteral("Mirator 1.0"));
    QCOMPARE(answerer.text, text);
    QCOMPARE(answerer.icon, QMessageBox::Critical);
    // The pellet was hidden before the throw, and the error did not undo that.
    QVERIFY(!f.pellet.Visible());
}

QTEST_MAIN(FormWidgetTest)
#include "FormWidgetTest.moc"
