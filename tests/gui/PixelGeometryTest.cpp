/*
 * Tests the conversions from twips to pixels. The data imply 15 twips to a logical pixel: 9840
 * becomes 656, 7.5 becomes 0.5 and rounds to 0. toPixelRect gives the logical rectangle drawn,
 * toDeviceRect the device rectangle at a given scale, and coveringPixelRect the logical rectangle
 * to repaint around them. No QApplication is built, since only arithmetic is checked.
 */
#include "qt/PixelGeometry.h"
#include "toolkit/PixelScale.h"

#include <QTest>

#include <limits>

// Twips become logical pixels by one rule: nearest whole pixel, ties to the even one.
class PixelGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void positionsRoundToNearestPixelTiesToEven_data();
    void positionsRoundToNearestPixelTiesToEven();
    void changedAreaCoversEveryPixelTheElementMayTouch_data();
    void changedAreaCoversEveryPixelTheElementMayTouch();
    void atEveryScaleTheRepaintHoldsWhatIsDrawn_data();
    void atEveryScaleTheRepaintHoldsWhatIsDrawn();
};

void PixelGeometryTest::positionsRoundToNearestPixelTiesToEven_data()
{
    QTest::addColumn<float>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("zero") << 0.0f << 0;
    // Halves go to the even pixel: 13867.5 twips is 924.5 pixels and gives 924, and 4057.5 is
    // 270.5 and gives 270.
    QTest::newRow("whole pixel") << 9840.0f << 656;
    QTest::newRow("below half") << 7.0f << 0;
    QTest::newRow("above half") << 8.0f << 1;
    QTest::newRow("half, down to even") << 7.5f << 0;
    QTest::newRow("one and a half, up to even") << 22.5f << 2;
    QTest::newRow("two and a half, down to even") << 37.5f << 2;
    QTest::newRow("a hole's left 13867.5") << 13867.5f << 924;
    QTest::newRow("a hole's top 4057.5") << 4057.5f << 270;
    QTest::newRow("negative half") << -7.5f << 0;
    QTest::newRow("negative one and a half") << -22.5f << -2;
    QTest::newRow("far outside the window") << 92783.0f << 6186;
    // Results are clamped to plus or minus 2^24 pixels instead of overflowing int.
    QTest::newRow("beyond any screen is clamped") << std::numeric_limits<float>::max() << (1 << 24);
    QTest::newRow("beyond any screen, negative")
        << -std::numeric_limits<float>::max() << -(1 << 24);
}

void PixelGeometryTest::positionsRoundToNearestPixelTiesToEven()
{
    QFETCH(float, twips);
    QFETCH(int, pixels);
    QCOMPARE(qtbackend::toPixels(twips), pixels);
}

void PixelGeometryTest::changedAreaCoversEveryPixelTheElementMayTouch_data()
{
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");

    QTest::newRow("whole pixels") << 9480.0f << 6600.0f;
    QTest::newRow("half pixels") << 13867.5f << 4057.5f;
    QTest::newRow("fractions") << 2881.3f << -2401.7f;
}

void PixelGeometryTest::changedAreaCoversEveryPixelTheElementMayTouch()
{
    QFETCH(float, left);
    QFETCH(float, top);
    // 315 twips at 15 per pixel make the 21 pixel square checked below.
    const toolkit::TwipRect area{left, top, 315, 315};
    const QRect drawn = qtbackend::toPixelRect(area);
    const QRect covering = qtbackend::coveringPixelRect(area);

    QCOMPARE(drawn.size(), QSize(21, 21));
    // The repaint must hold the drawn square with one extra pixel on every side, which would give
    // 23 pixels; 24 allows one more for rounding.
    QVERIFY(covering.contains(drawn.adjusted(-1, -1, 1, 1)));
    // Grown by one pixel and no more than rounding needs.
    QVERIFY(covering.width() <= 21 + 3 && covering.height() <= 21 + 3);
}

void PixelGeometryTest::atEveryScaleTheRepaintHoldsWhatIsDrawn_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");

    // Each position is checked at each of the five scales, so the fractional ones land on uneven
    // device boundaries.
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        QTest::addRow("%g, whole pixels", scale) << scale << 3435.0f << 1635.0f;
        QTest::addRow("%g, half pixels", scale) << scale << 13867.5f << 4057.5f;
        QTest::addRow("%g, fractions", scale) << scale << 2881.3f << -2401.7f;
    }
}

// A sight drawn over whole device pixels: the logical rectangle repainted for it holds every one
// of them, with at least a device pixel to spare on each side.
void PixelGeometryTest::atEveryScaleTheRepaintHoldsWhatIsDrawn()
{
    QFETCH(double, scale);
    QFETCH(float, left);
    QFETCH(float, top);
    const toolkit::PixelScale pixels(scale);
    // 2250 twips are 150 logical pixels, the size of the sight.
    const toolkit::TwipRect area{left, top, 2250, 2250};
    const QRect drawn = qtbackend::toDeviceRect(area, pixels);
    const QRect repaint = qtbackend::coveringPixelRect(area, pixels);

    QCOMPARE(drawn.width(), pixels.toDevice(2250));
    // Where logical pixel edges lie in device pixels.
    const auto edge = [scale](int logical) { return logical * scale; };
    QVERIFY(edge(repaint.left()) <= drawn.left() - 1);
    QVERIFY(edge(repaint.top()) <= drawn.top() - 1);
    // right() is the last pixel inside, so right() + 1 is the logical edge just past it.
    // drawn.right() + 2 is one device pixel beyond the last one drawn.
    QVERIFY(edge(repaint.right() + 1) >= drawn.right() + 2);
    QVERIFY(edge(repaint.bottom() + 1) >= drawn.bottom() + 2);
    // No more than rounding needs: a few logical pixels around the sight's 150.
    QVERIFY(repaint.width() <= 150 + 6 && repaint.height() <= 150 + 6);
}

QTEST_APPLESS_MAIN(PixelGeometryTest)
#include "PixelGeometryTest.moc"
