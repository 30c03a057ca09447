#pragma once

#include "PictureLibrary.h"

#include "shell/WindowHost.h"

namespace webbackend {

// Makes the program's windows as forms on the page.
class WebWindowHost : public shell::WindowHost
{
public:
    std::unique_ptr<shell::ShellWindow>
    createSplashWindow(shell::SplashForm &model, std::function<void()> closeRequested) override;
    std::unique_ptr<shell::ShellWindow>
    createRangeWindow(range::RangeWindow &model, std::function<void()> closeRequested) override;
    void endProgram() override;

private:
    PictureLibrary m_pictures;
};

} // namespace webbackend
