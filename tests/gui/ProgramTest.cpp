/*
 * Drives the whole program through the Qt window host with a sound player that records. Started
 * builds the program and starts it, leaving the splash window shown, and a spy counts the host's
 * last-window-closed signal. Start, pressed by mouse, key or direct call, hides the splash and
 * makes or reuses the shooting window. Closing by any route must drop both windows and signal the
 * end exactly once. Pixel checks compare grabs at logical pixels through the shared helpers.
 */
#include "GuiTestSupport.h"

#include "pictures/PictureTable.h"
#include "qt/FormButton.h"
#include "qt/QtWindowHost.h"
#include "qt/ShootingWindow.h"
#include "qt/SplashWindow.h"
#include "shell/Program.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

using guitest::opaque;
using guitest::shown;

namespace {

// The hidden splash stays a top-level widget, so only the visible ones count as open windows.
QWidgetList visibleWindows()
{
    QWidgetList result;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            result.append(widget);
        }
    }
    return result;
}

// Members are built in declaration order: the sound player and host exist before the program takes
// them, and the spy watches the host before start() runs in the constructor body.
struct Started
{
    testsupport::RecordingSoundPlayer sound;
    qtbackend::QtWindowHost host;
    shell::Program program{host, sound, "/opt/mirator"};
    QSignalSpy ended{&host, &qtbackend::QtWindowHost::lastWindowClosed};

    Started() { program.start(); }

    qtbackend::SplashWindow *splash() const
    {
        // The cast gives null while the program holds no such window, before start or after
        // closing.
        return dynamic_cast<qtbackend::SplashWindow *>(program.frmSplash());
    }
    qtbackend::ShootingWindow *range() const
    {
        return dynamic_cast<qtbackend::ShootingWindow *>(program.frmShooting());
    }

    void pressStart()
    {
        QVERIFY(QTest::qWaitForWindowExposed(splash()));
        // The key goes straight to the button widget, not through the window system.
        QTest::keyClick(splash()->button("cmdStart"), Qt::Key_Space);
        QVERIFY(range() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(range()));
    }
};

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void startShowsOnlyTheSplashWindowCentredWithStartFocused();
    void splashWindowShowsTheBannerAboveStart();
    void splashShownAgainAfterStartShowsTheSameBanner();
    void clickingTheBannerDoesNothing();
    void startHidesTheSplashAndShowsTheRangeWindow_data();
    void startHidesTheSplashAndShowsTheRangeWindow();
    void secondStartCreatesNoSecondRangeWindow();
    void resizingTheRangeWindowMovesAndScalesNothing();
    void closingTheRangeWindowClosesBothWindowsOnce_data();
    void closingTheRangeWindowClosesBothWindowsOnce();
    void closeRequestBeforeStartEndsWithoutARangeWindow_data();
    void closeRequestBeforeStartEndsWithoutARangeWindow();
};

void ProgramTest::startShowsOnlyTheSplashWindowCentredWithStartFocused()
{
    Started s;
    qtbackend::SplashWindow *splash = s.splash();
    QVERIFY(splash != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(visibleWindows(), QWidgetList{splash});
    QVERIFY(s.program.frmShooting() == nullptr);

    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    // The mask separates the window type from hint flags such as the frameless one.
    QCOMPARE(splash->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(splash->size(), QSize(1135, 576));
    QCOMPARE(splash->minimumSize(), splash->maximumSize());
    const QRect area = splash->screen()->availableGeometry();
    // Centred to the pixel: an odd difference of sizes leaves half a pixel either way.
    QVERIFY(std::abs(2 * splash->x() + splash->width() - 2 * area.x() - area.width()) <= 1);
    QVERIFY(std::abs(2 * splash->y() + splash->height() - 2 * area.y() - area.height()) <= 1);

    QVERIFY(QTest::qWaitForWindowActive(splash));
    // Retried because focus arrives through events after the window becomes active.
    QTRY_COMPARE(QApplication::focusWidget(), splash->button("cmdStart"));
    qtbackend::FormButton *start = splash->button("cmdStart");
    QCOMPARE(start->geometry(), QRect(488, 480, 161, 49));
    QCOMPARE(start->text(), QStringLiteral("Start"));
    QCOMPARE(start->font().family(), QStringLiteral("Arial"));
    QCOMPARE(start->font().pointSize(), 24);
    QVERIFY(start->font().bold());
}

void ProgramTest::splashWindowShowsTheBannerAboveStart()
{
    Started s;
    qtbackend::SplashWindow *splash = s.splash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    const QImage banner = pictures::decodePicture(pictures::kBanner).image;
    const QImage grab = guitest::grabbed(*splash);
    const QRgb background = splash->palette().color(QPalette::Button).rgb();
    // Image1 at 40, 144: an opaque pixel of the banner and a transparent one.
    QPoint opaquePixel(-1, -1);
    QPoint clearPixel(-1, -1);
    // The scan stops once row 100 has given both kinds. A pixel counts as opaque only at alpha
    // 255.
    for (int x = 0; x < banner.width() && (opaquePixel.x() < 0 || clearPixel.x() < 0); ++x) {
        const QPoint p(x, 100);
        (qAlpha(banner.pixel(p)) == 255 ? opaquePixel : clearPixel) = p;
    }
    QVERIFY(opaquePixel.x() >= 0 && clearPixel.x() >= 0);
    QCOMPARE(QColor(shown(grab, opaquePixel + QPoint(40, 144))),
             QColor(opaque(banner.pixel(opaquePixel))));
    // A transparent banner pixel must show the window's button background behind it. opaque() sets
    // the alpha that the RGB32 grab always has.
    QCOMPARE(QColor(shown(grab, clearPixel + QPoint(40, 144))), QColor(opaque(background)));
}

// Hidden by Start, the start window gives its pictures back; shown again, it makes them anew.
void ProgramTest::splashShownAgainAfterStartShowsTheSameBanner()
{
    Started s;
    qtbackend::SplashWindow *splash = s.splash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    const QImage before = guitest::grabbed(*splash);
    s.pressStart();
    QVERIFY(!splash->isVisible());

    splash->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    const QRect banner(40, 144, 1024, 262);
    // The 1024 by 262 banner at 40, 144 must match pixel for pixel what was shown before Start hid
    // the window.
    QCOMPARE(guitest::grabbed(*splash).copy(banner), before.copy(banner));
}

void ProgramTest::clickingTheBannerDoesNothing()
{
    Started s;
    QVERIFY(QTest::qWaitForWindowExposed(s.splash()));
    // The point 560, 250 lies inside the banner, which spans x 40 to 1063 and y 144 to 405.
    QTest::mouseClick(s.splash(), Qt::LeftButton, {}, QPoint(560, 250));
    QTest::mouseDClick(s.splash(), Qt::LeftButton, {}, QPoint(560, 250));
    QVERIFY(s.splash()->isVisible());
    QVERIFY(s.program.frmShooting() == nullptr);
    QCOMPARE(s.ended.count(), 0);
}

void ProgramTest::startHidesTheSplashAndShowsTheRangeWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("space") << "space";
    QTest::newRow("return") << "return";
}

void ProgramTest::startHidesTheSplashAndShowsTheRangeWindow()
{
    QFETCH(QString, how);
    Started s;
    qtbackend::SplashWindow *splash = s.splash();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    qtbackend::FormButton *start = splash->button("cmdStart");
    if (how == "mouse") {
        QTest::mouseClick(start, Qt::LeftButton);
    } else {
        QTest::keyClick(start, how == "space" ? Qt::Key_Space : Qt::Key_Return);
    }

    qtbackend::ShootingWindow *range = s.range();
    QVERIFY(range != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(range));
    // Start must keep the same splash object, only hidden.
    QCOMPARE(s.splash(), splash);
    QVERIFY(!splash->isVisible());
    QCOMPARE(visibleWindows(), QWidgetList{range});
    QCOMPARE(range->windowTitle(), QStringLiteral("Mirator 1.0"));
    QCOMPARE(range->size(), QSize(1215, 562));
    QCOMPARE(range->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(!(range->windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(range->maximumSize().width() > 1215);
    QCOMPARE(range->windowState(), Qt::WindowNoState);
    QCOMPARE(range->model().state(), range::RangeState{});
    QVERIFY(QTest::qWaitForWindowActive(range));
    QTRY_COMPARE(QApplication::focusWidget(), range->button("cmdLaden"));
    QCOMPARE(s.ended.count(), 0);
}

void ProgramTest::secondStartCreatesNoSecondRangeWindow()
{
    Started s;
    s.pressStart();
    qtbackend::ShootingWindow *range = s.range();
    QTest::mouseClick(range->button("cmdLaden"), Qt::LeftButton);

    // Called directly, since the splash holding the button is hidden. A shot count of 1 shows the
    // range window kept its model from the earlier click.
    s.program.cmdStart_Click();
    QCOMPARE(s.range(), range);
    QVERIFY(!s.splash()->isVisible());
    QVERIFY(range->isVisible());
    QCOMPARE(range->model().state().shotCount, 1);
    QCOMPARE(visibleWindows(), QWidgetList{range});
}

void ProgramTest::resizingTheRangeWindowMovesAndScalesNothing()
{
    Started s;
    s.pressStart();
    qtbackend::ShootingWindow *range = s.range();
    const QRect laden = range->button("cmdLaden")->geometry();
    const QImage before = guitest::grabbed(*range);

    range->resize(1500, 800);
    QTRY_COMPARE(range->size(), QSize(1500, 800));
    QCOMPARE(range->button("cmdLaden")->geometry(), laden);
    const QImage after = guitest::grabbed(*range);
    // Points inside the original 1215 by 562 area, the last one next to its bottom-right corner,
    // must look the same after growing.
    for (const QPoint p : {QPoint(217, 542), QPoint(935, 281), QPoint(1213, 561)}) {
        QCOMPARE(QColor(shown(after, p)), QColor(shown(before, p)));
    }
    // The point 1400, 700 lies only in the added area, so it shows plain background.
    QCOMPARE(QColor(shown(after, QPoint(1400, 700))),
             QColor(opaque(range->palette().color(QPalette::Button).rgb())));

    range->resize(600, 300);
    QTRY_COMPARE(range->size(), QSize(600, 300));
    // Shrinking below the original size moves the button no more than growing does.
    QCOMPARE(range->button("cmdLaden")->geometry(), laden);
}

void ProgramTest::closingTheRangeWindowClosesBothWindowsOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close";
    QTest::newRow("outside request") << "request";
    QTest::newRow("close box in the middle of a drag") << "drag";
    QTest::newRow("Form_QueryUnload itself") << "queryUnload";
}

void ProgramTest::closingTheRangeWindowClosesBothWindowsOnce()
{
    QFETCH(QString, how);
    Started s;
    s.pressStart();
    qtbackend::ShootingWindow *range = s.range();
    if (how == "close") {
        QVERIFY(range->close());
    } else if (how == "request") {
        s.program.requestClose();
    } else if (how == "drag") {
        QTest::mouseClick(range->button("cmdLaden"), Qt::LeftButton);
        // Pressing at 426, 322 and moving by 10 pixels starts a ring drag after the Laden click,
        // so closing happens with the drag still open.
        QTest::mousePress(range, Qt::LeftButton, {}, QPoint(426, 322));
        QTest::mouseMove(range, QPoint(436, 332));
        QVERIFY(range->model().state().ringDrag);
        QVERIFY(range->close());
    } else {
        s.program.Form_QueryUnload();
    }

    QCOMPARE(s.ended.count(), 1);
    QVERIFY(s.program.frmSplash() == nullptr);
    QVERIFY(s.program.frmShooting() == nullptr);
    QVERIFY(visibleWindows().isEmpty());
    // A second request finds nothing to close.
    s.program.requestClose();
    QCOMPARE(s.ended.count(), 1);
}

void ProgramTest::closeRequestBeforeStartEndsWithoutARangeWindow_data()
{
    QTest::addColumn<bool>("fromWindowSystem");
    QTest::newRow("outside request") << false;
    QTest::newRow("window system closes the splash window") << true;
}

void ProgramTest::closeRequestBeforeStartEndsWithoutARangeWindow()
{
    QFETCH(bool, fromWindowSystem);
    Started s;
    QVERIFY(QTest::qWaitForWindowExposed(s.splash()));
    if (fromWindowSystem) {
        // A close coming to the splash itself must end the program like the program's own request.
        QVERIFY(s.splash()->close());
    } else {
        s.program.requestClose();
    }
    QCOMPARE(s.ended.count(), 1);
    QVERIFY(s.program.frmSplash() == nullptr);
    QVERIFY(s.program.frmShooting() == nullptr);
    QVERIFY(visibleWindows().isEmpty());
}

// QTEST_MAIN builds the QApplication that the widgets and the focus and exposure waits need.
QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
