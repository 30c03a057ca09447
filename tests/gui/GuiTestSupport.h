#pragma once

#include "pictures/PictureTable.h"
#include "range/SoundPlayer.h"

#include "SoundPlayers.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

namespace guitest {

// What the widget shows at a logical pixel, whatever the device pixel ratio: every device pixel
// of that logical pixel, which must all agree when pictures are scaled without smoothing.
inline std::vector<QRgb> devicePixels(const QImage &grab, QPoint logical)
{
    const int ratio = qRound(grab.devicePixelRatio());
    std::vector<QRgb> result;
    for (int dy = 0; dy < ratio; ++dy) {
        for (int dx = 0; dx < ratio; ++dx) {
            result.push_back(grab.pixel(logical.x() * ratio + dx, logical.y() * ratio + dy) |
                             0xff000000u);
        }
    }
    return result;
}

// The colour at a logical pixel; where the device pixels disagree, an impossible colour so the
// comparison fails.
inline QRgb shown(const QImage &grab, QPoint logical)
{
    const std::vector<QRgb> pixels = devicePixels(grab, logical);
    for (QRgb pixel : pixels) {
        if (pixel != pixels.front()) {
            return 0;
        }
    }
    return pixels.front();
}

inline QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Shown and exposed; the window takes the keyboard focus by itself, as a window the user has just
// opened. The test never activates it.
inline void showActive(QWidget &widget)
{
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(QTest::qWaitForWindowActive(&widget));
}

// A key pressed and released as the window system delivers it: to the window, and from there to
// whatever holds the focus in it.
inline void pressKey(QWidget &window, Qt::Key key)
{
    QTest::keyClick(window.windowHandle(), key,
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}

// A picture as the program embeds and decodes it.
// The keys that press the focused button, as rows of a data-driven test with the column "key".
inline void addButtonKeyRows()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("space") << Qt::Key_Space;
    QTest::newRow("return") << Qt::Key_Return;
    QTest::newRow("enter") << Qt::Key_Enter;
}

inline QImage picture(std::string_view name)
{
    return pictures::decodePicture(name).image;
}

inline QRgb opaque(QRgb colour)
{
    return colour | 0xff000000u;
}

// Answers every message box as soon as it is shown, remembering what it said.
class MessageBoxAnswerer : public QObject
{
public:
    MessageBoxAnswerer() { qApp->installEventFilter(this); }
    ~MessageBoxAnswerer() override { qApp->removeEventFilter(this); }

    int boxes = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                ++boxes;
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace guitest
