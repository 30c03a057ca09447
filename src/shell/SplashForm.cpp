/*
 * Builds the splash form's content in twips: one visible banner picture, then the Start button
 * above it with tab index 0.
 */
#include "SplashForm.h"

#include "pictures/PictureNames.h"

#include <string>

namespace shell {

SplashForm::SplashForm()
    : m_form("frmSplash", std::string(), kClientWidth, kClientHeight),
      Image1(m_form.addPicture("Image1", std::string(pictures::kBanner), {600, 2160, 15360, 3930},
                               true)),
      cmdStart(m_form.addButton("cmdStart", "Start", toolkit::ButtonFont{"Arial", 24, true},
                                {7320, 7200, 2415, 735}, 0))
{
}

} // namespace shell
