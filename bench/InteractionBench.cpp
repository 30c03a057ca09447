// Drag and shot through the real form widget: each sample is the handler plus the repaint of
// what changed, as the event loop does it. Run at QT_SCALE_FACTOR=1 and 2 by bench/run.sh.
#include "qt/ShootingWindow.h"

#include "qt/LazySoundPlayer.h"
#include "range/RangeWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures
{
    double median;
    double p99;
};

Figures figuresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
    };
    return {at(0.5), at(0.99)};
}

// Counts the paints, to make sure every sample includes one.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

void send(QWidget &widget, QEvent::Type type, QPointF pos, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

template <typename F> double timeMs(F &&step)
{
    const auto start = Clock::now();
    step();
    QApplication::processEvents();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QPointF centreOf(const toolkit::PictureElement &element)
{
    return {(element.Left() + element.Width() / 2) / 15.0,
            (element.Top() + element.Height() / 2) / 15.0};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    constexpr int kMoves = 10000;
    constexpr int kWholeRepaints = 1000;
    constexpr int kShots = 2000;

    // The sound path as the program has it: the first shot loads the module from the build folder.
    qtbackend::LazySoundPlayer sound(MIRATOR_SOUND_DIR);
    range::RangeWindow range(sound, MIRATOR_SOUND_DIR);
    qtbackend::ShootingWindow window(range);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("window not exposed\n", stderr);
        return 1;
    }
    PaintCounter counter;
    window.installEventFilter(&counter);

    range.cmdLaden.click();
    window.showChanges();
    QApplication::processEvents();

    // Drag the ring front sight in circles around where it was taken.
    const QPointF grab = centreOf(range.ringkorn);
    send(window, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    counter.paints = 0;
    std::vector<double> drag;
    drag.reserve(kMoves);
    for (int i = 0; i < kMoves; ++i) {
        const double angle = i * 2 * std::numbers::pi / 97;
        const QPointF pos = grab + QPointF(40 * std::cos(angle), 40 * std::sin(angle));
        drag.push_back(
            timeMs([&] { send(window, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }));
    }
    const int dragPaints = counter.paints;
    send(window, QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
    window.showChanges();
    QApplication::processEvents();

    std::vector<double> whole;
    for (int i = 0; i < kWholeRepaints; ++i) {
        whole.push_back(timeMs([&] { window.update(); }));
    }

    // Both sights nearly on the small target, the rear one 4 pixels down and right so that a strip
    // of it lies outside the front sight, which covers it. Each shot takes it there, moves it a
    // pixel to and fro and releases it, so that every release moves the hole on the large target.
    const QPointF target = centreOf(range.scheibe_klein);
    range.ringkorn.Move(static_cast<float>(target.x() * 15 - 1125), target.y() * 15 - 1125);
    range.diopter.Move(static_cast<float>(target.x() * 15 - 1125 + 60), target.y() * 15 - 1065);
    window.showChanges();
    QApplication::processEvents();
    const QPointF rear = centreOf(range.diopter) + QPointF(73, 0);
    std::vector<double> shot;
    int shotPaints = 0;
    for (int i = 0; i < kShots; ++i) {
        const QPointF to = rear + QPointF(i % 2 == 0 ? 1 : -1, 0);
        send(window, QEvent::MouseButtonPress, rear, Qt::LeftButton, Qt::LeftButton);
        send(window, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
        const int before = counter.paints;
        shot.push_back(timeMs(
            [&] { send(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton); }));
        shotPaints += counter.paints - before;
        // Back to where it was taken, so the next press finds it there.
        send(window, QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
        send(window, QEvent::MouseMove, rear, Qt::NoButton, Qt::LeftButton);
        send(window, QEvent::MouseButtonRelease, rear, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    const bool holeOnTarget =
        range.schussloch(0).Visible() &&
        range.Scheibegross.rect().contains(range.schussloch(0).Left(), range.schussloch(0).Top());

    const Figures d = figuresOf(drag);
    const Figures w = figuresOf(whole);
    const Figures s = figuresOf(shot);
    const double scale = window.devicePixelRatioF();
    std::printf("scale %.0f: drag move   median %.4f ms  p99 %.4f ms  (%d moves, %d paints)\n",
                scale, d.median, d.p99, kMoves, dragPaints);
    std::printf("scale %.0f: whole-area repaint median %.4f ms  p99 %.4f ms\n", scale, w.median,
                w.p99);
    std::printf("scale %.0f: drag / whole-area repaint: median %.2f  p99 %.2f\n", scale,
                d.median / w.median, d.p99 / w.median);
    std::printf("scale %.0f: shot release median %.4f ms  p99 %.4f ms  (%d shots, %d paints, hole "
                "%s the large target)\n",
                scale, s.median, s.p99, kShots, shotPaints, holeOnTarget ? "on" : "OFF");
    return 0;
}
