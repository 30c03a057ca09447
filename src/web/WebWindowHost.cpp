/*
 * Builds each program window, splash or range alike, as a FormView over the model's form. All
 * views share the host's one picture library, so each picture reaches the page once. The close
 * callback goes to the view's closeRequested, and endProgram hands over to the page.
 */
#include "WebWindowHost.h"

#include "FormView.h"
#include "Page.h"

#include "range/RangeWindow.h"
#include "shell/SplashForm.h"

#include <utility>

namespace webbackend {

namespace {

std::unique_ptr<shell::ShellWindow> makeView(toolkit::Form &form, PictureLibrary &pictures,
                                             std::function<void()> closeRequested)
{
    auto view = std::make_unique<FormView>(form, pictures);
    view->closeRequested = std::move(closeRequested);
    return view;
}

} // namespace

std::unique_ptr<shell::ShellWindow>
WebWindowHost::createSplashWindow(shell::SplashForm &model, std::function<void()> closeRequested)
{
    return makeView(model.form(), m_pictures, std::move(closeRequested));
}

std::unique_ptr<shell::ShellWindow>
WebWindowHost::createRangeWindow(range::RangeWindow &model, std::function<void()> closeRequested)
{
    return makeView(model.form(), m_pictures, std::move(closeRequested));
}

void WebWindowHost::endProgram()
{
    page::endProgram();
}

} // namespace webbackend
