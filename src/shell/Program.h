#pragma once

#include "ShootingWindow.h"
#include "SplashWindow.h"

#include "range/SoundPlayer.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace shell {

// The program's two windows, each created at most once, and the handlers that open and close
// them. The program runs while one of its windows exists, shown or hidden.
class Program : public QObject
{
    Q_OBJECT

public:
    Program(range::SoundPlayer &sound, std::string programFolder);
    ~Program() override;

    // Creates frmSplash and shows it, centred; nothing else happens at start.
    void start();

    void cmdStart_Click();
    void Form_QueryUnload();

    // A close request from outside the windows (a signal, the end of the session): it takes the
    // same way as the range window's close box, or closes the splash window before Start.
    void requestClose();

    SplashWindow *frmSplash() const { return m_frmSplash.get(); }
    ShootingWindow *frmShooting() const { return m_frmShooting.get(); }

signals:
    void lastWindowClosed();

private:
    void closeWindow(std::unique_ptr<qtbackend::FormWidget> &&window);
    void endIfNoWindowLeft();

    range::SoundPlayer &m_sound;
    std::string m_programFolder;
    // A closed window is hidden at once and destroyed with the program, which ends right after:
    // the range window's close runs inside that window's own close event.
    std::vector<std::unique_ptr<qtbackend::FormWidget>> m_closed;
    std::unique_ptr<SplashWindow> m_frmSplash;
    std::unique_ptr<ShootingWindow> m_frmShooting;
};

} // namespace shell
