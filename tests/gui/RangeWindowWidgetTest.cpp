#include "GuiTestSupport.h"

#include "pictures/PictureTable.h"
#include "qt/FormButton.h"
#include "qt/FormWidget.h"
#include "range/RangeWindow.h"

#include <QTest>
#include <QWindow>

#include <map>

#include <memory>
#include <string>

using guitest::opaque;
using guitest::picture;
using guitest::shown;

namespace {

// The range window as the user must see it, bottom of the stacking order first.
struct ExpectedElement
{
    const char *name;
    const char *picture;
    float left;
    float top;
    float width;
    float height;
    bool visible;
};

const ExpectedElement kExpected[] = {
    {"scheibe_klein", "smallTarget", 4200, 2400, 720, 720, true},
    {"diopter", "rearSight", 2040, 2880, 2250, 2250, false},
    {"ringkorn", "ringFrontSight", 6120, 4680, 2250, 2250, false},
    {"Scheibegross", "largeTarget", 9840, 0, 8370, 8430, true},
    {"schussloch", "hole", 9480, 6600, 315, 315, false},
    {"schussloch", "hole", 9480, 6960, 315, 315, false},
    {"schussloch", "hole", 9480, 7320, 315, 315, false},
    {"schussloch", "hole", 9480, 7680, 315, 315, false},
    {"schussloch", "hole", 9480, 8040, 315, 315, false},
    {"diabolo", "pellet", 2880, 7680, 750, 750, true},
    {"diabolo", "pellet", 3840, 7680, 750, 750, true},
    {"diabolo", "pellet", 4800, 7680, 750, 750, true},
    {"diabolo", "pellet", 5760, 7680, 750, 750, true},
    {"diabolo", "pellet", 6720, 7680, 750, 750, true},
};

// The range window's model and its widget, shown at its client size.
struct Range
{
    testsupport::RecordingSoundPlayer sound;
    range::RangeWindow model{sound, "/opt/mirator"};
    qtbackend::FormWidget widget{model.form()};

    Range()
    {
        widget.resize(1215, 562);
        widget.show();
    }

    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(&widget, to);
        QTest::mouseRelease(&widget, Qt::LeftButton, {}, to);
    }

    void load() { QTest::mouseClick(widget.button("cmdLaden"), Qt::LeftButton); }
};

} // namespace

class RangeWindowWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void elementsLieInTheirPlacesAndStackingOrderAtNaturalSize();
    void buttonsLieInTheirPlacesWithTheirCaptionsAndFont();
    void firstDisplayShowsPelletsAndTargetsButNoSightAndNoHole_data();
    void firstDisplayShowsPelletsAndTargetsButNoSightAndNoHole();
    void holeIsDrawnAboveTheLargeTargetAtItsRoundedPlace();
    void aCoveringElementTakesThePressOverTheRearSight_data();
    void aCoveringElementTakesThePressOverTheRearSight();
    void pressWhereBothSightsOverlapReachesTheRingFrontSight();
    void aPressOnAButtonBelongsToTheButtonForTheWholeHold_data();
    void aPressOnAButtonBelongsToTheButtonForTheWholeHold();
    void onlyAPressThatASightTookDragsItAndFires_data();
    void onlyAPressThatASightTookDragsItAndFires();
    void focusStartsOnLadenAndTabMovesBetweenTheButtons();
    void disabledLadenIgnoresClicks();
    void aKeyRightAfterTheFifthLoadChangesNothing_data();
    void aKeyRightAfterTheFifthLoadChangesNothing();
};

void RangeWindowWidgetTest::elementsLieInTheirPlacesAndStackingOrderAtNaturalSize()
{
    Range r;
    const auto &elements = r.model.form().pictures();
    QCOMPARE(elements.size(), std::size(kExpected));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ExpectedElement &expected = kExpected[i];
        const toolkit::PictureElement &element = *elements[i];
        const QByteArray where = QByteArray::number(qulonglong(i)) + " " + expected.name;
        QVERIFY2(element.name() == expected.name, where);
        QVERIFY2(element.picture() == expected.picture, where);
        QVERIFY2(element.rect() == (toolkit::TwipRect{expected.left, expected.top, expected.width,
                                                      expected.height}),
                 where);
        QVERIFY2(element.Visible() == expected.visible, where);
        const QSize size = pictures::pictureSize(expected.picture);
        QVERIFY2(element.Width() == size.width() * 15.0f, where);
        QVERIFY2(element.Height() == size.height() * 15.0f, where);
    }
}

void RangeWindowWidgetTest::buttonsLieInTheirPlacesWithTheirCaptionsAndFont()
{
    Range r;
    guitest::showActive(r.widget);
    struct Row
    {
        const char *name;
        const char *caption;
        QRect geometry;
    };
    for (const Row &row : {Row{"cmdNeu", "Neu", QRect(8, 520, 81, 33)},
                           Row{"cmdLaden", "Laden", QRect(96, 520, 81, 33)}}) {
        qtbackend::FormButton *button = r.widget.button(row.name);
        QVERIFY2(button != nullptr, row.name);
        QCOMPARE(button->text(), QString::fromLatin1(row.caption));
        QCOMPARE(button->geometry(), row.geometry);
        QCOMPARE(button->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(button->font().pointSize(), 12);
        QVERIFY(button->font().bold());
        QVERIFY(button->isEnabled());
    }
}

void RangeWindowWidgetTest::firstDisplayShowsPelletsAndTargetsButNoSightAndNoHole_data()
{
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QPoint>("sourcePixel");

    for (int i = 0; i < 5; ++i) {
        QTest::addRow("pellet %d", i)
            << QPoint(192 + 64 * i + 25, 512 + 30) << "pellet" << QPoint(25, 30);
    }
    QTest::newRow("small target") << QPoint(280 + 24, 160 + 24) << "smallTarget" << QPoint(24, 24);
    QTest::newRow("large target") << QPoint(656 + 279, 281) << "largeTarget" << QPoint(279, 281);
    QTest::newRow("no diopter ring at its layout place")
        << QPoint(136 + 75 - 65, 192 + 75) << QString() << QPoint();
    QTest::newRow("no diopter ring at its start place")
        << QPoint(192 + 75 - 65, 160 + 75) << QString() << QPoint();
    QTest::newRow("no ringkorn ring at its layout place")
        << QPoint(408 + 75 - 40, 312 + 75) << QString() << QPoint();
    QTest::newRow("no hole in the waiting column")
        << QPoint(632 + 10, 440 + 10) << QString() << QPoint();
}

void RangeWindowWidgetTest::firstDisplayShowsPelletsAndTargetsButNoSightAndNoHole()
{
    QFETCH(QPoint, where);
    QFETCH(QString, source);
    QFETCH(QPoint, sourcePixel);

    Range r;
    guitest::showActive(r.widget);
    const QRgb expected = source.isEmpty() ? r.widget.palette().color(QPalette::Button).rgb()
                                           : picture(source.toStdString()).pixel(sourcePixel);
    QCOMPARE(QColor(shown(guitest::grabbed(r.widget), where)), QColor(opaque(expected)));
}

void RangeWindowWidgetTest::holeIsDrawnAboveTheLargeTargetAtItsRoundedPlace()
{
    Range r;
    guitest::showActive(r.widget);
    toolkit::PictureElement &hole = r.model.schussloch(0);
    hole.setVisible(true);
    // 924.5 and 270.5 pixels: drawn at 924, 270; at twice the density on the odd device pixels
    // between.
    hole.Move(13867.5f, 4057.5);
    r.widget.showChanges();
    const int ratio = qRound(r.widget.devicePixelRatioF());
    const QPoint corner = ratio == 1 ? QPoint(924, 270) : QPoint(1849, 541);

    const QImage holeImage = picture("hole");
    const QImage target = picture("largeTarget");
    const auto devicePixel = [&r](QPoint device) {
        return QColor(opaque(guitest::grabbed(r.widget).pixel(device)));
    };
    QTRY_COMPARE(devicePixel(corner + QPoint(10, 3) * ratio),
                 QColor(opaque(holeImage.pixel(10, 3))));
    QCOMPARE(devicePixel(corner + QPoint(10, 18) * ratio + QPoint(ratio - 1, ratio - 1)),
             QColor(opaque(holeImage.pixel(10, 18))));
    // Corners of the hole are transparent: the target shows.
    QCOMPARE(devicePixel(corner), QColor(opaque(target.pixel(924 - 656, 270))));
}

void RangeWindowWidgetTest::aCoveringElementTakesThePressOverTheRearSight_data()
{
    // Pixels. The rear sight, at 192, 160 after the front sight's release, is taken at 197, 235
    // and let go at rearTo; then a press on the covering element, and one beside it.
    QTest::addColumn<QPoint>("rearTo");
    QTest::addColumn<QPoint>("onCover");
    QTest::addColumn<QPoint>("beside");
    // 600..750 across: its right part under the large target, which begins at 656.
    QTest::newRow("large target") << QPoint(600 + 5, 100 + 75) << QPoint(700, 175)
                                  << QPoint(620, 175);
    // Down over the row of pellets: 192..342 across, 460..610 down, under diabolo(0).
    QTest::newRow("pellet") << QPoint(192 + 5, 460 + 75) << QPoint(192 + 25, 512 + 25)
                            << QPoint(192 + 25, 470);
}

void RangeWindowWidgetTest::aCoveringElementTakesThePressOverTheRearSight()
{
    QFETCH(QPoint, rearTo);
    QFETCH(QPoint, onCover);
    QFETCH(QPoint, beside);
    Range r;
    guitest::showActive(r.widget);
    r.load();
    // Ring front sight taken and let go where it lies: the rear sight appears.
    r.drag(QPoint(416 + 10, 312 + 10), QPoint(416 + 10, 312 + 10));
    QVERIFY(r.model.diopter.Visible());
    r.drag(QPoint(192 + 5, 160 + 75), rearTo);
    QCOMPARE(r.sound.played.size(), 1u);
    const toolkit::TwipRect covered = r.model.diopter.rect();
    QCOMPARE(covered.left, float((rearTo.x() - 5) * 15));

    // The covering element takes press, move and release: the sight stays, nothing fires.
    r.drag(onCover, QPoint(300, 300));
    QCOMPARE(r.model.diopter.rect(), covered);
    QCOMPARE(r.sound.played.size(), 1u);

    // Beside it the same rectangle belongs to the sight.
    r.drag(beside, beside);
    QCOMPARE(r.sound.played.size(), 2u);
}

void RangeWindowWidgetTest::pressWhereBothSightsOverlapReachesTheRingFrontSight()
{
    Range r;
    guitest::showActive(r.widget);
    r.load();
    r.drag(QPoint(416 + 10, 312 + 10), QPoint(416 + 10, 312 + 10));
    // Rear sight moved to 352..502 across, 260..410 down, overlapping the ring front sight at
    // 416..566, 312..462.
    r.drag(QPoint(340, 300), QPoint(500, 400));
    QCOMPARE(r.sound.played.size(), 1u);
    const toolkit::TwipRect rear = r.model.diopter.rect();
    const toolkit::TwipRect ring = r.model.ringkorn.rect();

    // The ring front sight takes the press, and with the rear sight shown it does nothing.
    r.drag(QPoint(450, 350), QPoint(380, 280));
    QCOMPARE(r.model.diopter.rect(), rear);
    QCOMPARE(r.model.ringkorn.rect(), ring);
    QCOMPARE(r.sound.played.size(), 1u);
}

void RangeWindowWidgetTest::aPressOnAButtonBelongsToTheButtonForTheWholeHold_data()
{
    // Steps through the window, as the window system delivers them to whatever holds the mouse:
    // "L+" presses the left button, "R-" releases the right one, "move" moves while held.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("disableLaden");
    QTest::addColumn<bool>("clicks");
    for (const char *button : {"cmdNeu", "cmdLaden"}) {
        QTest::addRow("right on %s", button) << button << "R+ move R-" << false << false;
        QTest::addRow("middle on %s", button) << button << "M+ move M-" << false << false;
        QTest::addRow("back on %s", button) << button << "B+ move B-" << false << false;
        QTest::addRow("left and right on %s, left let go first", button)
            << button << "L+ R+ move L- move R-" << false << true;
        QTest::addRow("right and left on %s, right let go first", button)
            << button << "R+ L+ move R- L-" << false << true;
    }
    QTest::newRow("left on disabled cmdLaden") << "cmdLaden"
                                               << "L+ move L-" << true << false;
}

void RangeWindowWidgetTest::aPressOnAButtonBelongsToTheButtonForTheWholeHold()
{
    QFETCH(QString, button);
    QFETCH(QString, steps);
    QFETCH(bool, disableLaden);
    QFETCH(bool, clicks);
    Range r;
    guitest::showActive(r.widget);
    QWindow *window = r.widget.windowHandle();
    for (int i = disableLaden ? 5 : 1; i > 0; --i) {
        r.load();
    }
    QCOMPARE(r.widget.button("cmdLaden")->isEnabled(), !disableLaden);
    // The rear sight dragged down under both buttons: 0..150 across, 440..590 down.
    r.drag(QPoint(416 + 10, 312 + 10), QPoint(416 + 10, 312 + 10));
    r.drag(QPoint(192 + 5, 160 + 75), QPoint(0 + 5, 440 + 75));
    const toolkit::TwipRect under = r.model.diopter.rect();
    QCOMPARE(under, (toolkit::TwipRect{0, 440 * 15, 2250, 2250}));
    const int shotCount = r.model.state().shotCount;

    qtbackend::FormButton *pressed = r.widget.button(button.toStdString());
    const QPoint on = pressed->geometry().topLeft() + QPoint(12, 16);
    QVERIFY(under.contains(on.x() * 15.0f, on.y() * 15.0f));
    int clicked = 0;
    connect(pressed, &QPushButton::clicked, this, [&clicked] { ++clicked; });
    const std::map<QChar, Qt::MouseButton> buttons = {{'L', Qt::LeftButton},
                                                      {'R', Qt::RightButton},
                                                      {'M', Qt::MiddleButton},
                                                      {'B', Qt::BackButton}};
    for (const QString &step : steps.split(' ')) {
        if (step == "move") {
            QTest::mouseMove(window, QPoint(400, 200));
        } else if (step.endsWith('+')) {
            QTest::mousePress(window, buttons.at(step[0]), {}, on);
        } else {
            QTest::mouseRelease(window, buttons.at(step[0]), {}, on);
        }
    }

    // Only the left button clicked; no sight took a press, so no sight is held or moved.
    QCOMPARE(clicked, clicks ? 1 : 0);
    QVERIFY(!r.model.state().ringDrag);
    QVERIFY(!r.model.state().diopterDrag);
    QCOMPARE(r.sound.played.size(), 1u);
    if (!clicks) {
        QCOMPARE(r.model.diopter.rect(), under);
        QCOMPARE(r.model.state().shotCount, shotCount);
    }

    // And none follows the pointer afterwards: with a load if the click took the sights away,
    // the rear sight is shown again and the pointer passes over both sights with no button held.
    if (!r.model.ringkorn.Visible()) {
        r.load();
    }
    if (!r.model.diopter.Visible()) {
        r.drag(QPoint(416 + 10, 312 + 10), QPoint(416 + 10, 312 + 10));
    }
    const toolkit::TwipRect ring = r.model.ringkorn.rect();
    const toolkit::TwipRect rear = r.model.diopter.rect();
    for (const QPoint &to :
         {QPoint(426, 322), QPoint(197, 235), QPoint(50, 500), QPoint(600, 300)}) {
        QTest::mouseMove(window, to);
    }
    QCOMPARE(r.model.ringkorn.rect(), ring);
    QCOMPARE(r.model.diopter.rect(), rear);
}

void RangeWindowWidgetTest::onlyAPressThatASightTookDragsItAndFires_data()
{
    // Steps through the window with the rear sight free at its start place: "@rear" moves the
    // pointer onto it, "@mid" 53, 65 pixels on ("@mid2" 73, 75), "@ground" onto bare ground, "@far"
    // elsewhere; "L+" presses the left button, "B-" releases the back button (F forward, X the
    // first extra one); "away" shows another window, which takes the activation; "Space" presses
    // the key where the focus is; "lost" lets the left button go where the window never hears of it
    // (the window was out of sight meanwhile).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("shots");
    QTest::addColumn<bool>("movedToMid");
    QTest::newRow("right button drags and fires") << "@rear R+ @mid R-" << 1 << true;
    QTest::newRow("middle button drags and fires") << "@rear M+ @mid M-" << 1 << true;
    QTest::newRow("back button") << "@rear B+ @mid B-" << 0 << false;
    QTest::newRow("forward button") << "@rear F+ @mid F-" << 0 << false;
    QTest::newRow("an extra button while the left one drags")
        << "@rear L+ X+ @mid X- L-" << 1 << true;
    QTest::newRow("a release never pressed") << "@rear L-" << 0 << false;
    QTest::newRow("another window takes the mouse mid-drag, then a press elsewhere")
        << "@rear L+ @mid away @ground L+ @far L-" << 0 << true;
    QTest::newRow("another window takes the mouse mid-drag, then the release")
        << "@rear L+ @mid away L-" << 0 << true;
    QTest::newRow("Space on the focused Laden mid-drag, then the release")
        << "@rear L+ @mid Space L-" << 0 << false;
    QTest::newRow("the release lost mid-drag, then a press elsewhere")
        << "@rear L+ @mid lost @ground L+ @far L-" << 0 << true;
    // After a lost hold the sight lies under the pointer: moving on with no button moves nothing.
    QTest::newRow("another window takes the mouse mid-drag, then the bare pointer over the sight")
        << "@rear L+ @mid away L- @mid2 @mid" << 0 << true;
    QTest::newRow("the release lost mid-drag, then the bare pointer over the sight")
        << "@rear L+ @mid lost @mid2 @mid" << 0 << true;
    QTest::newRow("a hold lost mid-drag, then a new press on the sight fires from where it lies")
        << "@rear L+ @mid lost @mid2 L+ L-" << 1 << true;
}

void RangeWindowWidgetTest::onlyAPressThatASightTookDragsItAndFires()
{
    QFETCH(QString, steps);
    QFETCH(int, shots);
    QFETCH(bool, movedToMid);
    Range r;
    guitest::showActive(r.widget);
    QWindow *window = r.widget.windowHandle();
    r.load();
    r.drag(QPoint(416 + 10, 312 + 10), QPoint(416 + 10, 312 + 10));
    QVERIFY(r.model.diopter.Visible());
    const toolkit::TwipRect start = r.model.diopter.rect();
    QWidget other;

    const QPoint rear(197, 235);
    const std::map<QString, QPoint> points = {{"@rear", rear},
                                              {"@mid", rear + QPoint(53, 65)},
                                              {"@mid2", rear + QPoint(73, 75)},
                                              {"@ground", QPoint(600, 480)},
                                              {"@far", QPoint(100, 100)}};
    const std::map<QChar, Qt::MouseButton> buttons = {
        {'L', Qt::LeftButton}, {'R', Qt::RightButton},   {'M', Qt::MiddleButton},
        {'B', Qt::BackButton}, {'F', Qt::ForwardButton}, {'X', Qt::ExtraButton3}};
    QPoint at;
    for (const QString &step : steps.split(' ')) {
        if (step.startsWith('@')) {
            at = points.at(step);
            QTest::mouseMove(window, at);
        } else if (step == "away") {
            other.show();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (step == "Space") {
            guitest::pressKey(r.widget, Qt::Key_Space);
        } else if (step == "lost") {
            QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, false);
        } else if (step.endsWith('+')) {
            QTest::mousePress(window, buttons.at(step[0]), {}, at);
        } else {
            QTest::mouseRelease(window, buttons.at(step[0]), {}, at);
        }
    }

    QCOMPARE(int(r.sound.played.size()), shots);
    toolkit::TwipRect expected = start;
    if (movedToMid) {
        expected.left += 53 * 15;
        expected.top += 65 * 15;
    }
    QCOMPARE(r.model.diopter.rect(), expected);
}

void RangeWindowWidgetTest::focusStartsOnLadenAndTabMovesBetweenTheButtons()
{
    Range r;
    guitest::showActive(r.widget);
    QTRY_COMPARE(QApplication::focusWidget(), r.widget.button("cmdLaden"));
    guitest::pressKey(r.widget, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), r.widget.button("cmdNeu"));
    guitest::pressKey(r.widget, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), r.widget.button("cmdLaden"));

    // Space loads from the keyboard.
    guitest::pressKey(r.widget, Qt::Key_Space);
    QCOMPARE(r.model.state().shotCount, 1);
    QVERIFY(!r.model.diabolo(4).Visible());
}

void RangeWindowWidgetTest::disabledLadenIgnoresClicks()
{
    Range r;
    guitest::showActive(r.widget);
    for (int i = 0; i < 5; ++i) {
        r.load();
    }
    QCOMPARE(r.model.state().shotCount, 5);
    QVERIFY(!r.widget.button("cmdLaden")->isEnabled());
    r.load();
    QCOMPARE(r.model.state().shotCount, 5);

    QTest::mouseClick(r.widget.button("cmdNeu"), Qt::LeftButton);
    QVERIFY(r.widget.button("cmdLaden")->isEnabled());
    QCOMPARE(r.model.state().shotCount, 0);
}

void RangeWindowWidgetTest::aKeyRightAfterTheFifthLoadChangesNothing_data()
{
    guitest::addButtonKeyRows();
}

// The key that loads the fifth pellet disables Laden while it holds the focus. The same key again
// must not reach Neu, which would wipe the series and hide the fifth pellet's sight.
void RangeWindowWidgetTest::aKeyRightAfterTheFifthLoadChangesNothing()
{
    QFETCH(Qt::Key, key);
    Range r;
    guitest::showActive(r.widget);
    QTRY_COMPARE(QApplication::focusWidget(), r.widget.button("cmdLaden"));
    for (int i = 0; i < 5; ++i) {
        guitest::pressKey(r.widget, key);
    }
    QCOMPARE(r.model.state().shotCount, 5);
    QVERIFY(!r.widget.button("cmdLaden")->isEnabled());

    guitest::pressKey(r.widget, key);
    QCOMPARE(r.model.state().shotCount, 5);
    QVERIFY(r.model.ringkorn.Visible());
    for (std::int16_t i = 0; i < 5; ++i) {
        QVERIFY(!r.model.diabolo(i).Visible());
    }
    QVERIFY(!r.widget.button("cmdLaden")->isEnabled());

    // Neu is still reached on purpose: Tab, then the key.
    guitest::pressKey(r.widget, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), r.widget.button("cmdNeu"));
    guitest::pressKey(r.widget, key);
    QCOMPARE(r.model.state().shotCount, 0);
    QVERIFY(r.widget.button("cmdLaden")->isEnabled());
    QVERIFY(!r.model.ringkorn.Visible());
}

QTEST_MAIN(RangeWindowWidgetTest)
#include "RangeWindowWidgetTest.moc"
