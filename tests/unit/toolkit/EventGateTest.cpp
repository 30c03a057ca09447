/*
 * Checks the gate that runs event handlers: a handler that finishes has its changes shown, one
 * that throws has its partial changes shown and then one error box, and after an error every later
 * event is refused. The fixture logs handler steps, shows and boxes in one list so their order can
 * be asserted.
 */
#include "toolkit/EventGate.h"
#include "toolkit/RuntimeError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Gate : public testing::Test
{
protected:
    std::vector<std::string> log;
    toolkit::EventGate gate{[this](const std::string &text) { log.push_back("box: " + text); }};
    std::function<void()> show = [this] { log.push_back("show"); };
};

TEST_F(Gate, aHandlerThatRunsToItsEndHasItsChangesShown)
{
    EXPECT_TRUE(gate.deliver([this] { log.push_back("handler"); }, show));
    EXPECT_FALSE(gate.failed());
    EXPECT_EQ(log, (std::vector<std::string>{"handler", "show"}));
}

TEST_F(Gate, anErrorShowsWhatWasDoneThenItsBoxOnceAndNoEventGetsThroughAfterIt)
{
    EXPECT_FALSE(gate.deliver(
        [this] {
            log.push_back("half done");
            throw toolkit::RuntimeError(toolkit::ErrorKind::Overflow, "shotCount + 1");
        },
        show));
    EXPECT_TRUE(gate.failed());
    EXPECT_FALSE(gate.deliver([this] { log.push_back("later event"); }, show));
    // A failure after the first shows no second box: the log ends with the first.
    gate.fail("a second error");
    EXPECT_EQ(log, (std::vector<std::string>{"half done", "show",
                                             "box: Run-time error: Overflow: shotCount + 1"}));
}

TEST_F(Gate, anythingUnforeseenIsReportedTooAndEventsDuringTheBoxAreRefused)
{
    toolkit::EventGate nested([&](const std::string &text) {
        log.push_back("box: " + text);
        // The box runs an event loop of its own.
        EXPECT_FALSE(nested.deliver([this] { log.push_back("event under the box"); }));
    });
    // A throw that is no RuntimeError is still reported, with the text unknown.
    EXPECT_FALSE(nested.deliver([] { throw 42; }));
    EXPECT_EQ(log, (std::vector<std::string>{"box: Run-time error: unknown"}));
}

} // namespace
