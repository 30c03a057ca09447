#pragma once

#include "ShellWindow.h"
#include "SplashForm.h"
#include "WindowHost.h"

#include "range/RangeWindow.h"
#include "range/SoundPlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace shell {

// The program's two windows, each created at most once, and the handlers that open and close
// them. The program runs while one of its windows exists, shown or hidden. Nothing here knows a
// window toolkit: the host makes and shows the windows.
class Program
{
public:
    Program(WindowHost &host, range::SoundPlayer &sound, std::string programFolder);
    ~Program();

    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Creates frmSplash and shows it, centred; nothing else happens at start.
    void start();

    void cmdStart_Click();
    void Form_QueryUnload();

    // A close request from outside the windows (a signal, the end of the session): it takes the
    // same way as the range window's close box, or closes the splash window before Start.
    void requestClose();

    ShellWindow *frmSplash() const { return m_frmSplash.get(); }
    ShellWindow *frmShooting() const { return m_frmShooting.get(); }
    // The windows' models; they live as long as the program.
    SplashForm *splashModel() const { return m_splashModel.get(); }
    range::RangeWindow *rangeModel() const { return m_rangeModel.get(); }

private:
    void closeWindow(std::unique_ptr<ShellWindow> &window);
    void splashClosedBySystem();
    void endIfNoWindowLeft();

    WindowHost &m_host;
    range::SoundPlayer &m_sound;
    std::string m_programFolder;
    bool m_ended = false;
    // Declared before the windows, so that every window goes before the model it shows.
    std::unique_ptr<SplashForm> m_splashModel;
    std::unique_ptr<range::RangeWindow> m_rangeModel;
    // A closed window is gone from the screen at once; the object goes with the program, which
    // ends right after: the range window is closed from inside its own close request.
    std::vector<std::unique_ptr<ShellWindow>> m_closed;
    std::unique_ptr<ShellWindow> m_frmSplash;
    std::unique_ptr<ShellWindow> m_frmShooting;
};

} // namespace shell
