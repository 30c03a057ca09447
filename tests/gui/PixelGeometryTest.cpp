#include "qt/PixelGeometry.h"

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
};

void PixelGeometryTest::positionsRoundToNearestPixelTiesToEven_data()
{
    QTest::addColumn<float>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("zero") << 0.0f << 0;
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
    const toolkit::TwipRect area{left, top, 315, 315};
    const QRect drawn = qtbackend::toPixelRect(area);
    const QRect covering = qtbackend::coveringPixelRect(area);

    QCOMPARE(drawn.size(), QSize(21, 21));
    QVERIFY(covering.contains(drawn.adjusted(-1, -1, 1, 1)));
    // Grown by one pixel and no more than rounding needs.
    QVERIFY(covering.width() <= 21 + 3 && covering.height() <= 21 + 3);
}

QTEST_APPLESS_MAIN(PixelGeometryTest)
#include "PixelGeometryTest.moc"
