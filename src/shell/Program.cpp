#include "Program.h"

#include <utility>

namespace shell {

Program::Program(range::SoundPlayer &sound, std::string programFolder)
    : m_sound(sound), m_programFolder(std::move(programFolder))
{
}

Program::~Program()
{
    // Windows go before the models and players they show.
    m_frmShooting.reset();
    m_frmSplash.reset();
    m_closed.clear();
}

void Program::start()
{
    if (m_frmSplash) {
        return;
    }
    m_frmSplash = std::make_unique<SplashWindow>(std::make_unique<SplashForm>());
    m_frmSplash->model().cmdStart.Click = [this] { cmdStart_Click(); };
    // The system may close the splash window before Start; it has no handler of its own.
    m_frmSplash->closeRequested = [this] {
        closeWindow(std::move(m_frmSplash));
        endIfNoWindowLeft();
    };
    m_frmSplash->showCentred();
}

void Program::cmdStart_Click()
{
    if (m_frmSplash) {
        m_frmSplash->hideForGood();
    }
    if (!m_frmShooting) {
        m_frmShooting = std::make_unique<ShootingWindow>(
            std::make_unique<range::RangeWindow>(m_sound, m_programFolder));
        m_frmShooting->closeRequested = [this] { Form_QueryUnload(); };
    }
    m_frmShooting->show();
}

void Program::Form_QueryUnload()
{
    closeWindow(std::move(m_frmSplash));
    closeWindow(std::move(m_frmShooting));
    endIfNoWindowLeft();
}

void Program::requestClose()
{
    if (m_frmShooting) {
        // Its close event raises Form_QueryUnload.
        m_frmShooting->close();
        return;
    }
    if (m_frmSplash) {
        m_frmSplash->close();
    }
}

void Program::closeWindow(std::unique_ptr<qtbackend::FormWidget> &&window)
{
    if (!window) {
        return;
    }
    window->closeRequested = nullptr;
    window->hide();
    m_closed.push_back(std::move(window));
}

void Program::endIfNoWindowLeft()
{
    if (!m_frmSplash && !m_frmShooting) {
        emit lastWindowClosed();
    }
}

} // namespace shell
