#pragma once

#include "toolkit/Form.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qtbackend {

class FormButton;

// Shows one toolkit::Form and feeds it the mouse: picture elements bottom to top at natural size,
// transparent pixels left undrawn, real push buttons above them all. Only the areas that the
// form reports changed are repainted.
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

    // Repaints what the form reports changed and shows the buttons' Enabled anew.
    void showChanges();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void deliver(const std::function<void()> &handler);

    toolkit::Form &m_form;
    // Decoded once, when the window is created.
    std::map<std::string, QPixmap> m_pixmaps;
    std::vector<std::pair<toolkit::PushButton *, FormButton *>> m_buttons;
};

} // namespace qtbackend
