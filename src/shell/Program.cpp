#include "Program.h"

#include <utility>

namespace shell {

Program::Program(WindowHost &host, range::SoundPlayer &sound, std::string programFolder)
    : m_host(host), m_sound(sound), m_programFolder(std::move(programFolder))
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
    if (m_frmSplash || m_splashModel) {
        return;
    }
    m_splashModel = std::make_unique<SplashForm>();
    m_splashModel->cmdStart.Click = [this] { cmdStart_Click(); };
    // The system may close the splash window before Start; it has no handler of its own.
    m_frmSplash = m_host.createSplashWindow(*m_splashModel, [this] { splashClosedBySystem(); });
    m_frmSplash->showCentred();
}

void Program::cmdStart_Click()
{
    if (m_frmSplash) {
        m_frmSplash->hideWindow();
    }
    if (!m_frmShooting) {
        m_rangeModel = std::make_unique<range::RangeWindow>(m_sound, m_programFolder);
        m_frmShooting = m_host.createRangeWindow(*m_rangeModel, [this] { Form_QueryUnload(); });
    }
    m_frmShooting->showAtDefaultPlace();
}

void Program::Form_QueryUnload()
{
    closeWindow(m_frmSplash);
    closeWindow(m_frmShooting);
    endIfNoWindowLeft();
}

void Program::requestClose()
{
    if (m_frmShooting) {
        Form_QueryUnload();
    } else if (m_frmSplash) {
        splashClosedBySystem();
    }
}

void Program::splashClosedBySystem()
{
    closeWindow(m_frmSplash);
    endIfNoWindowLeft();
}

void Program::closeWindow(std::unique_ptr<ShellWindow> &window)
{
    if (!window) {
        return;
    }
    // The reference is cleared first, so a close request raised while closing finds nothing.
    std::unique_ptr<ShellWindow> closing = std::move(window);
    closing->closeWindow();
    m_closed.push_back(std::move(closing));
}

void Program::endIfNoWindowLeft()
{
    if (!m_frmSplash && !m_frmShooting && !m_ended) {
        m_ended = true;
        m_host.endProgram();
    }
}

} // namespace shell
