#pragma once

#include "SplashForm.h"

#include "qt/FormWidget.h"

#include <memory>

namespace shell {

// frmSplash on the screen: no title bar, no frame to resize, no taskbar entry.
class SplashWindow : public qtbackend::FormWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(std::unique_ptr<SplashForm> model);
    ~SplashWindow() override;

    SplashForm &model() { return *m_model; }

    // Centred on the screen that the window appears on.
    void showCentred();
    // Hidden for good: the window stays, but its surface on the display is given back.
    void hideForGood();

private:
    std::unique_ptr<SplashForm> m_model;
};

} // namespace shell
