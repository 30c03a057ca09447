#include "GuiTestSupport.h"

#include "qt/FormButton.h"
#include "qt/FormWidget.h"
#include "range/RangeWindow.h"

#include <QTest>

#include <cmath>
#include <string>

namespace {

// The range window driven the way a user drives it: real Qt mouse events on the form widget.
class SeriesWidgetTest : public QObject
{
    Q_OBJECT

    testsupport::RecordingSoundPlayer *m_sound = nullptr;
    range::RangeWindow *m_model = nullptr;
    qtbackend::FormWidget *m_widget = nullptr;

    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(m_widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_widget, to);
        QTest::mouseRelease(m_widget, Qt::LeftButton, {}, to);
    }

private slots:
    void init()
    {
        m_sound = new testsupport::RecordingSoundPlayer;
        m_model = new range::RangeWindow(*m_sound, "/opt/mirator");
        m_widget = new qtbackend::FormWidget(m_model->form());
        m_widget->resize(1215, 562);
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    }

    void cleanup()
    {
        delete m_widget;
        delete m_model;
        delete m_sound;
    }

    // Five pellets, each aimed with the front sight on the small target and the rear sight a
    // whole pixel (15 twips) further right for each shot; every hole lands where the arithmetic
    // puts it, and the series ends with Laden disabled.
    void aWholeSeriesOfFiveShotsIsAimedAndFired()
    {
        for (int shot = 1; shot <= 5; ++shot) {
            QVERIFY(m_widget->button("cmdLaden")->isEnabled());
            QTest::mouseClick(m_widget->button("cmdLaden"), Qt::LeftButton);

            // The front sight appears at 6240, 4680 twips: its centre is pixel 491, 387. The small
            // target's centre is 4560, 2760 twips: pixel 304, 184.
            drag({491, 387}, {304, 184});
            QCOMPARE(m_model->ringkorn.Left(), 3435.0f);
            QCOMPARE(m_model->ringkorn.Top(), 1635.0f);
            QVERIFY(m_model->diopter.Visible());

            // The rear sight, at 2880, 2400 twips, is taken at pixel 200, 300: left of the front
            // sight, which covers the rest of it. Its grab point is 120, 2100 twips.
            const int offset = shot - 3;
            drag({200, 300}, {237 + offset, 249});
            QCOMPARE(m_model->diopter.Left(), 3435.0f + 15.0f * offset);
            QCOMPARE(m_model->diopter.Top(), 1635.0f);

            // Misalignment -15 * offset twips, magnified 15.05 times and rounded ties to even.
            const double hx = std::nearbyint(-15.0 * offset * 15.05);
            const toolkit::PictureElement &hole = m_model->schussloch(shot - 1);
            QVERIFY(hole.Visible());
            QCOMPARE(hole.Left(), static_cast<float>(13867.5 + hx));
            QCOMPARE(hole.Top(), 4057.5f);
            QCOMPARE(m_sound->played.size(), std::size_t(shot));
        }
        QVERIFY(!m_widget->button("cmdLaden")->isEnabled());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(!m_model->diabolo(i).Visible());
        }
        for (const std::string &fileName : m_sound->played) {
            QCOMPARE(QString::fromStdString(fileName), QStringLiteral("/opt/mirator/schuss.wav"));
        }

        // The five holes are painted on the large target, over its black: the upper part of each
        // hole is near-white.
        const QImage shownNow = guitest::grabbed(*m_widget);
        for (int i = 0; i < 5; ++i) {
            const toolkit::PictureElement &hole = m_model->schussloch(i);
            const QPoint upper(static_cast<int>(std::nearbyint(hole.Left() / 15)) + 10,
                               static_cast<int>(std::nearbyint(hole.Top() / 15)) + 5);
            QCOMPARE(guitest::shown(shownNow, upper), guitest::opaque(qRgb(251, 253, 254)));
        }

        // Laden is disabled: a click on it loads nothing. Neu starts the series anew.
        QTest::mouseClick(m_widget->button("cmdLaden"), Qt::LeftButton);
        QCOMPARE(m_model->state().shotCount, 5);
        QTest::mouseClick(m_widget->button("cmdNeu"), Qt::LeftButton);
        QCOMPARE(m_model->state().shotCount, 0);
        QVERIFY(m_widget->button("cmdLaden")->isEnabled());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(m_model->diabolo(i).Visible());
            QVERIFY(!m_model->schussloch(i).Visible());
        }
    }

    // Where the two sights overlap the front sight lies on top: with the rear sight shown, a press
    // there moves neither sight and its release fires nothing.
    void aPressWhereTheSightsOverlapReachesTheFrontSight()
    {
        QTest::mouseClick(m_widget->button("cmdLaden"), Qt::LeftButton);
        drag({491, 387}, {491, 387}); // taken and released in place: the rear sight shows
        QVERIFY(m_model->diopter.Visible());
        // Front sight at pixels 416..565 x 312..461; the rear sight, at 192..341 x 160..309, is
        // moved by 200, 100 to 392..541 x 260..409, so that both hold pixel 450, 350.
        drag({200, 300}, {400, 400});
        const float rearLeft = m_model->diopter.Left();
        const std::size_t shots = m_sound->played.size();
        QVERIFY(m_model->form().elementAt(450 * 15, 350 * 15) == &m_model->ringkorn);
        drag({450, 350}, {300, 200});
        QCOMPARE(m_model->diopter.Left(), rearLeft);
        QCOMPARE(m_model->ringkorn.Left(), 6240.0f);
        QCOMPARE(m_sound->played.size(), shots);
    }

    // Every release of the rear sight plays the sound with the file beside the program, also a
    // release without any move and a release with the right button.
    void everyReleaseOfTheRearSightPlaysTheShotSound()
    {
        QTest::mouseClick(m_widget->button("cmdLaden"), Qt::LeftButton);
        drag({491, 387}, {491, 387});
        QTest::mouseClick(m_widget, Qt::LeftButton, {}, {200, 200});
        QTest::mouseClick(m_widget, Qt::RightButton, Qt::ShiftModifier, {200, 200});
        drag({200, 200}, {210, 190});
        QCOMPARE(m_sound->played.size(), std::size_t(3));
        for (const std::string &fileName : m_sound->played) {
            QCOMPARE(QString::fromStdString(fileName), QStringLiteral("/opt/mirator/schuss.wav"));
        }
    }
};

} // namespace

QTEST_MAIN(SeriesWidgetTest)
#include "SeriesWidgetTest.moc"
