/*
 * Tests how shell::Program creates, shows, hides and closes its splash and range windows. It works
 * through FakeHost, a WindowHost whose windows log each operation as "name: operation",
 * destruction included. FakeHost gives each window to the program as a unique_ptr and keeps a raw
 * pointer in splash or range, so a test can drive it. closeFromOutside only runs the handler the
 * program supplied, so every "closed" entry in the log is the program's own doing. The tests
 * compare the log with exact sequences, so the order of window operations is part of what they
 * check.
 */
#include "shell/Program.h"

#include "SoundPlayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every window operation in the order the program asks for it, as "window: operation".
class FakeHost : public shell::WindowHost
{
public:
    class Window : public shell::ShellWindow
    {
    public:
        Window(FakeHost &host, std::string name, std::function<void()> closeRequested)
            : closeRequested(std::move(closeRequested)), m_host(host), m_name(std::move(name))
        {
        }
        // Logs through the host reference, so the host must outlive every window; the last test
        // relies on this to count destructions.
        ~Window() override { m_host.log.push_back(m_name + ": destroyed"); }

        void showCentred() override { record("shown centred"); }
        void showAtDefaultPlace() override { record("shown at the default place"); }
        void hideWindow() override { record("hidden"); }
        // Marks the window closed but keeps the object alive; only its destruction removes it.
        void closeWindow() override
        {
            record("closed");
            closed = true;
        }

        // What the window system does on a close request: the handler, then the window goes.
        void closeFromOutside()
        {
            // Does not close the window itself: only a closeWindow call made by the handler
            // appears as "closed". With an empty handler nothing happens.
            if (closeRequested) {
                closeRequested();
            }
        }

        std::function<void()> closeRequested;
        bool closed = false;

    private:
        void record(const std::string &what) { m_host.log.push_back(m_name + ": " + what); }

        FakeHost &m_host;
        std::string m_name;
    };

    std::unique_ptr<shell::ShellWindow>
    createSplashWindow(shell::SplashForm &, std::function<void()> closeRequested) override
    {
        return create("frmSplash", std::move(closeRequested), splash);
    }

    std::unique_ptr<shell::ShellWindow>
    createRangeWindow(range::RangeWindow &, std::function<void()> closeRequested) override
    {
        return create("frmShooting", std::move(closeRequested), range);
    }

    void endProgram() override { log.push_back("program ended"); }

    std::vector<std::string> log;
    Window *splash = nullptr;
    Window *range = nullptr;

private:
    // made is a non-owning alias of the window handed to the program, valid only while the program
    // keeps that window.
    std::unique_ptr<shell::ShellWindow> create(const std::string &name,
                                               std::function<void()> closeRequested, Window *&made)
    {
        log.push_back(name + ": created");
        auto window = std::make_unique<Window>(*this, name, std::move(closeRequested));
        made = window.get();
        return window;
    }
};

using Log = std::vector<std::string>;

// The program with a fake window system, before start.
struct Session
{
    testsupport::RecordingSoundPlayer sound;
    FakeHost host;
    // Declared after host and sound, so it is built after them and destroyed before them; the
    // windows it owns log into a host that is still alive.
    shell::Program program{host, sound, "/opt/mirator"};

    void startAndPressStart()
    {
        program.start();
        program.splashModel()->cmdStart.click();
        // Clears the log so a test sees only what follows the start button.
        host.log.clear();
    }
};

TEST(WindowLogic, StartShowsOnlyTheSplashWindowCentred)
{
    Session s;
    s.program.start();
    // Start creates and shows only the splash window; no range window or model exists yet.
    EXPECT_EQ(s.host.log, (Log{"frmSplash: created", "frmSplash: shown centred"}));
    EXPECT_EQ(s.program.frmSplash(), s.host.splash);
    EXPECT_EQ(s.program.frmShooting(), nullptr);
    EXPECT_EQ(s.program.rangeModel(), nullptr);
    EXPECT_EQ(s.program.splashModel()->form().name(), "frmSplash");
}

TEST(WindowLogic, StartButtonHidesTheSplashBeforeTheRangeWindowIsCreated)
{
    Session s;
    s.program.start();
    s.host.log.clear();
    s.program.splashModel()->cmdStart.click();
    // The splash window is hidden before the range window is created.
    EXPECT_EQ(s.host.log, (Log{"frmSplash: hidden", "frmShooting: created",
                               "frmShooting: shown at the default place"}));
    EXPECT_EQ(s.program.frmSplash(), s.host.splash);
    EXPECT_EQ(s.program.frmShooting(), s.host.range);
    ASSERT_NE(s.program.rangeModel(), nullptr);
    EXPECT_EQ(s.program.rangeModel()->state(), range::RangeState{});
}

TEST(WindowLogic, SecondStartShowsTheSameRangeWindowWithItsState)
{
    Session s;
    s.startAndPressStart();
    range::RangeWindow *model = s.program.rangeModel();
    model->cmdLaden_Click();

    // No "created" entry: the second start shows the same window, and the model keeps its state.
    s.program.cmdStart_Click();
    EXPECT_EQ(s.host.log, (Log{"frmSplash: hidden", "frmShooting: shown at the default place"}));
    EXPECT_EQ(s.program.rangeModel(), model);
    EXPECT_EQ(model->state().shotCount, 1);
}

// Every cause of closing the range window ends in one teardown of both windows, splash first,
// and the end of the program; nothing loops back into Form_QueryUnload.
TEST(WindowLogic, ClosingTheRangeWindowClosesBothWindowsOnceAndEnds)
{
    const std::vector<std::pair<std::string, std::function<void(Session &)>>> causes = {
        {"close request of the window", [](Session &s) { s.host.range->closeFromOutside(); }},
        {"request from outside", [](Session &s) { s.program.requestClose(); }},
        {"Form_QueryUnload itself", [](Session &s) { s.program.Form_QueryUnload(); }},
        {"in the middle of a drag",
         [](Session &s) {
             s.program.rangeModel()->cmdLaden_Click();
             s.program.rangeModel()->form().mouseDown(toolkit::LeftButton, 0, 6500, 5000);
             // A drag is in progress, so the close is tested mid-drag.
             ASSERT_TRUE(s.program.rangeModel()->state().ringDrag);
             s.host.log.clear();
             s.host.range->closeFromOutside();
         }},
    };
    for (const auto &[cause, close] : causes) {
        SCOPED_TRACE(cause);
        Session s;
        s.startAndPressStart();
        close(s);
        // Every cause gives the same three entries: splash closed first, then the range window,
        // then the end of the program.
        EXPECT_EQ(s.host.log, (Log{"frmSplash: closed", "frmShooting: closed", "program ended"}));
        EXPECT_EQ(s.program.frmSplash(), nullptr);
        EXPECT_EQ(s.program.frmShooting(), nullptr);

        // A second request, or the closed window's own request, finds nothing to close.
        s.host.log.clear();
        // Both calls find no window left, so the log stays empty.
        s.program.requestClose();
        s.program.Form_QueryUnload();
        EXPECT_EQ(s.host.log, Log{});
    }
}

TEST(WindowLogic, SplashClosedBySystemBeforeStartEndsWithoutARangeWindow)
{
    const std::vector<std::pair<std::string, std::function<void(Session &)>>> causes = {
        {"window system closes the splash window",
         [](Session &s) { s.host.splash->closeFromOutside(); }},
        {"request from outside", [](Session &s) { s.program.requestClose(); }},
    };
    for (const auto &[cause, close] : causes) {
        SCOPED_TRACE(cause);
        Session s;
        s.program.start();
        s.host.log.clear();
        close(s);
        EXPECT_EQ(s.host.log, (Log{"frmSplash: closed", "program ended"}));
        EXPECT_EQ(s.program.frmSplash(), nullptr);
        EXPECT_EQ(s.program.frmShooting(), nullptr);
        EXPECT_EQ(s.program.rangeModel(), nullptr);
    }
}

TEST(WindowLogic, ClosedWindowsLiveUntilTheProgramGoes)
{
    FakeHost host;
    {
        testsupport::RecordingSoundPlayer sound;
        shell::Program program(host, sound, "/opt/mirator");
        program.start();
        program.cmdStart_Click();
        program.Form_QueryUnload();
        // Closed from inside its own close request: the object must outlive that call.
        EXPECT_TRUE(host.range->closed);
        host.log.clear();
    }
    // After the clear, only the two destructions appear, one for each window, when the program
    // leaves scope.
    EXPECT_EQ(host.log.size(), 2u);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "frmSplash: destroyed"), 1);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "frmShooting: destroyed"), 1);
}

} // namespace
