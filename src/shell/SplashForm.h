#pragma once

#include "toolkit/Form.h"

namespace shell {

// The start window frmSplash without any toolkit behind it: the banner and the Start button.
class SplashForm
{
    toolkit::Form m_form;

public:
    static constexpr float kClientWidth = 17025;
    static constexpr float kClientHeight = 8640;

    SplashForm();

    SplashForm(const SplashForm &) = delete;
    SplashForm &operator=(const SplashForm &) = delete;

    toolkit::Form &form() { return m_form; }

    toolkit::PictureElement &Image1;
    toolkit::PushButton &cmdStart;
};

} // namespace shell
