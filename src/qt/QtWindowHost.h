/*
 * Qt side of the shell's window host: it builds the splash and range windows, each with its close
 * callback, and turns the end of the program into a signal.
 */
#pragma once

#include "shell/WindowHost.h"

#include <QObject>

namespace qtbackend {

// The program's windows as Qt widgets.
class QtWindowHost : public QObject, public shell::WindowHost
{
    Q_OBJECT

public:
    std::unique_ptr<shell::ShellWindow>
    createSplashWindow(shell::SplashForm &model, std::function<void()> closeRequested) override;
    std::unique_ptr<shell::ShellWindow>
    createRangeWindow(range::RangeWindow &model, std::function<void()> closeRequested) override;

    // Nothing quits here; the receiver of lastWindowClosed ends the event loop.
    void endProgram() override { emit lastWindowClosed(); }

signals:
    void lastWindowClosed();
};

} // namespace qtbackend
