#pragma once

#include "toolkit/Form.h"
#include "toolkit/PixelScale.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qtbackend {

class FormButton;

// Shows one toolkit::Form and feeds it the mouse and the keyboard: picture elements bottom to top,
// each stretched to whole device pixels, transparent pixels left undrawn, real push buttons above
// them all. Only the areas that the form reports changed are repainted. The keyboard focus is the
// form's; the push buttons show it.
class FormWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FormWidget(toolkit::Form &form, QWidget *parent = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());

    toolkit::Form &form() const { return m_form; }
    FormButton *button(const std::string &name) const;

    // Raised by every close request of the window before it closes; the close is never refused.
    std::function<void()> closeRequested;

    // Repaints what the form reports changed and shows the buttons and the focus anew.
    void showChanges();

    // Gives back the pictures' pixels of a window hidden for good; should it be painted again, they
    // are made anew.
    void releasePictures();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void deliver(const std::function<void()> &handler);
    void showFocus(Qt::FocusReason reason);
    toolkit::PixelScale pixelScale() const;
    const QPixmap &naturalPicture(const std::string &picture);
    const QPixmap &drawnPicture(const std::string &picture, QSize size);

    toolkit::Form &m_form;
    // At natural size, made when the window is created and again after releasePictures().
    std::map<std::string, QPixmap> m_pixmaps;
    // Stretched to the device pixels of the current scale, when first drawn there.
    std::map<std::string, QPixmap> m_stretched;
    std::vector<std::pair<toolkit::PushButton *, FormButton *>> m_buttons;
};

} // namespace qtbackend
