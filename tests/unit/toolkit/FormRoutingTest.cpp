#include "toolkit/Form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using toolkit::Form;
using toolkit::PictureElement;
using toolkit::TwipRect;

namespace {

// Three overlapping elements that write every event they receive into one log.
class RoutingForm : public testing::Test
{
protected:
    RoutingForm()
    {
        bottom = &form.addPicture("bottom", "p", {0, 0, 300, 300}, true);
        middle = &form.addPicture("middle", "p", {100, 100, 300, 300}, true);
        top = &form.addPicture("top", "p", {200, 200, 300, 300}, true);
        for (PictureElement *element : {bottom, middle, top}) {
            const std::string name = element->name();
            element->MouseDown = [this, name](auto, auto, float x, float y) {
                log.push_back(name + " down " + pos(x, y));
            };
            element->MouseMove = [this, name](auto, auto, float x, float y) {
                log.push_back(name + " move " + pos(x, y));
            };
            element->MouseUp = [this, name](auto, auto, float x, float y) {
                log.push_back(name + " up " + pos(x, y));
            };
            element->HoldLost = [this, name] { log.push_back(name + " hold lost"); };
        }
    }

    static std::string pos(float x, float y)
    {
        return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    }

    Form form{"frmTest", "Test", 1000, 1000};
    PictureElement *bottom = nullptr;
    PictureElement *middle = nullptr;
    PictureElement *top = nullptr;
    std::vector<std::string> log;
};

TEST_F(RoutingForm, aPressReachesTheTopmostElementUnderThePointerWithRelativeCoordinates)
{
    form.mouseDown(toolkit::LeftButton, 0, 250, 260);
    form.mouseUp(toolkit::LeftButton, 0, 250, 260);
    form.mouseDown(toolkit::LeftButton, 0, 150, 120);
    form.mouseUp(toolkit::LeftButton, 0, 150, 120);
    form.mouseDown(toolkit::LeftButton, 0, 50, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"top down 50,60", "top up 50,60", "middle down 50,20",
                                             "middle up 50,20", "bottom down 50,20"}));
}

TEST_F(RoutingForm, rectanglesHaveInclusiveTopLeftAndExclusiveBottomRightEdges)
{
    EXPECT_EQ(form.elementAt(200, 200), top);
    EXPECT_EQ(form.elementAt(199.5f, 200), middle);
    EXPECT_EQ(form.elementAt(499.9f, 499.9f), top);
    EXPECT_EQ(form.elementAt(500, 499), nullptr);
    EXPECT_EQ(form.elementAt(-0.1f, 10), nullptr);
}

TEST_F(RoutingForm, hiddenElementsReceiveNothingAndLetThePressThrough)
{
    top->setVisible(false);
    form.mouseDown(toolkit::LeftButton, 0, 250, 250);
    form.mouseUp(toolkit::LeftButton, 0, 250, 250);
    middle->setVisible(false);
    form.mouseMove(0, 0, 250, 250);
    form.mouseMove(0, 0, 450, 450);
    EXPECT_EQ(log, (std::vector<std::string>{"middle down 150,150", "middle up 150,150",
                                             "bottom move 250,250"}));
}

TEST_F(RoutingForm, theElementPressedHoldsTheMouseUntilTheButtonIsReleased)
{
    form.mouseDown(toolkit::RightButton, 0, 50, 50);
    form.mouseMove(toolkit::RightButton, 0, 450, 450);   // over top, and beyond bottom
    form.mouseMove(toolkit::RightButton, 0, -100, 2000); // outside the client area
    form.mouseUp(toolkit::RightButton, 0, 450, 450);
    form.mouseMove(0, 0, 450, 450);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom down 50,50", "bottom move 450,450",
                                             "bottom move -100,2000", "bottom up 450,450",
                                             "top move 250,250"}));
    EXPECT_EQ(form.mouseHolder(), nullptr);
}

TEST_F(RoutingForm, aSecondButtonGoesToTheHolderAndTheMouseIsFreeOnlyWhenAllAreUp)
{
    form.mouseDown(toolkit::LeftButton, 0, 50, 50);
    form.mouseDown(toolkit::RightButton, 0, 450, 450);
    form.mouseUp(toolkit::LeftButton, 0, 450, 450);
    EXPECT_EQ(form.mouseHolder(), bottom);
    form.mouseUp(toolkit::RightButton, 0, 450, 450);
    EXPECT_EQ(form.mouseHolder(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom down 50,50", "bottom down 450,450",
                                             "bottom up 450,450", "bottom up 450,450"}));
}

TEST_F(RoutingForm, movesWithoutAButtonGoToWhateverLiesUnderThePointer)
{
    form.mouseMove(0, 0, 10, 10);
    form.mouseMove(0, 0, 350, 350);
    form.mouseMove(0, 0, 900, 900);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom move 10,10", "top move 150,150"}));
}

TEST_F(RoutingForm, aHolderHiddenDuringTheHoldKeepsItAndNothingReceivesTheRest)
{
    form.mouseDown(toolkit::LeftButton, 0, 450, 450);
    top->setVisible(false);
    form.mouseMove(toolkit::LeftButton, 0, 350, 350); // over middle
    form.mouseDown(toolkit::RightButton, 0, 50, 50);  // over bottom
    form.mouseUp(toolkit::RightButton, 0, 150, 150);  // over middle
    EXPECT_EQ(form.mouseHolder(), top);
    form.mouseUp(toolkit::LeftButton, 0, 50, 50);
    EXPECT_EQ(form.mouseHolder(), nullptr);
    // The hold ended with the release: the next press is routed afresh.
    form.mouseDown(toolkit::LeftButton, 0, 350, 350);
    EXPECT_EQ(log, (std::vector<std::string>{"top down 250,250", "middle down 250,250"}));
}

TEST_F(RoutingForm, aHolderShownAgainBeforeTheReleaseReceivesTheRestOfItsHold)
{
    form.mouseDown(toolkit::LeftButton, 0, 450, 450);
    top->setVisible(false);
    form.mouseMove(toolkit::LeftButton, 0, 350, 350);
    top->setVisible(true);
    form.mouseMove(toolkit::LeftButton, 0, 50, 50);
    form.mouseUp(toolkit::LeftButton, 0, 50, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"top down 250,250", "top move -150,-150",
                                             "top up -150,-150"}));
}

TEST_F(RoutingForm, anElementWithoutHandlersStillTakesThePress)
{
    top->MouseDown = nullptr;
    top->MouseUp = nullptr;
    form.mouseDown(toolkit::LeftButton, 0, 250, 250);
    form.mouseUp(toolkit::LeftButton, 0, 250, 250);
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutingForm, aHandlerThatThrowsLeavesTheMouseFree)
{
    top->MouseUp = [](auto, auto, float, float) { throw std::runtime_error("boom"); };
    form.mouseDown(toolkit::LeftButton, 0, 250, 250);
    EXPECT_THROW(form.mouseUp(toolkit::LeftButton, 0, 250, 250), std::runtime_error);
    EXPECT_EQ(form.mouseHolder(), nullptr);
}

TEST_F(RoutingForm, aLostCaptureEndsTheHoldTellsTheHolderOnceAndTheNextPressIsRoutedAfresh)
{
    form.mouseDown(toolkit::LeftButton, 0, 450, 450);
    form.mouseMove(toolkit::LeftButton, 0, 350, 350);
    form.cancelHold();
    form.cancelHold();
    EXPECT_FALSE(form.holdsMouse());
    EXPECT_EQ(form.mouseHolder(), nullptr);
    // The release of the lost hold, should it come after all, reaches nobody.
    form.mouseUp(toolkit::LeftButton, 0, 350, 350);
    // Moves go to what lies under the pointer, and so does the next press.
    form.mouseMove(toolkit::LeftButton, 0, 50, 50);
    form.mouseDown(toolkit::LeftButton, 0, 150, 120);
    form.mouseUp(toolkit::LeftButton, 0, 150, 120);
    EXPECT_EQ(log, (std::vector<std::string>{"top down 250,250", "top move 150,150",
                                             "top hold lost", "bottom move 50,50",
                                             "middle down 50,20", "middle up 50,20"}));
}

// A hidden holder receives no events, but it took a press whose release will never come now.
TEST_F(RoutingForm, aHolderHiddenDuringTheHoldStillHearsThatTheHoldWasLost)
{
    form.mouseDown(toolkit::LeftButton, 0, 450, 450);
    top->setVisible(false);
    form.cancelHold();
    // A press on bare ground holds the mouse for the form itself: nobody to tell.
    form.mouseDown(toolkit::LeftButton, 0, 900, 900);
    form.cancelHold();
    // A hold that ended by its release is no lost hold.
    form.mouseDown(toolkit::LeftButton, 0, 150, 120);
    form.mouseUp(toolkit::LeftButton, 0, 150, 120);
    form.cancelHold();
    EXPECT_EQ(log, (std::vector<std::string>{"top down 250,250", "top hold lost",
                                             "middle down 50,20", "middle up 50,20"}));
}

TEST_F(RoutingForm, aHeldButtonThatThePlatformNoLongerReportsDownEndsTheHold)
{
    // Left and right held on the top element; the platform still reports both, then only right
    // (left lost its release while the window was hidden).
    form.mouseDown(toolkit::LeftButton, 0, 450, 450);
    form.mouseDown(toolkit::RightButton, 0, 450, 450);
    form.buttonsDown(toolkit::LeftButton | toolkit::RightButton | 8);
    EXPECT_EQ(form.mouseHolder(), top);
    form.buttonsDown(toolkit::RightButton);
    EXPECT_FALSE(form.holdsMouse());
    // Neither the lost release nor that of the button still down reaches the former holder.
    form.mouseUp(toolkit::RightButton, 0, 50, 50);
    form.mouseDown(toolkit::LeftButton, 0, 150, 120);
    form.buttonsDown(toolkit::LeftButton);
    form.mouseUp(toolkit::LeftButton, 0, 150, 120);
    EXPECT_EQ(log,
              (std::vector<std::string>{"top down 250,250", "top down 250,250", "top hold lost",
                                        "middle down 50,20", "middle up 50,20"}));
}

// Events as a platform reports them, with the buttons down once they happened: each case starts
// from a left hold on the top element and sends one event at a point where only the middle one
// lies.
TEST_F(RoutingForm, reportedEventsEndAHoldWhoseReleaseWasLostBeforeTheyAreRouted)
{
    constexpr std::int16_t L = toolkit::LeftButton;
    constexpr std::int16_t R = toolkit::RightButton;
    struct Case
    {
        const char *what;
        std::function<void(Form &)> event;
        std::vector<std::string> logged;
        bool stillHeld;
    };
    const Case cases[] = {
        {"the held button moved on, still down",
         [](Form &f) { f.reportMove(L, 0, 150, 120); },
         {"top move -50,-80"},
         true},
        {"its release, nothing down after it",
         [](Form &f) { f.reportRelease(L, 0, 0, 150, 120); },
         {"top up -50,-80"},
         false},
        {"a second button pressed, the first still down",
         [](Form &f) { f.reportPress(R, L | R, 0, 150, 120); },
         {"top down -50,-80"},
         true},
        {"a move with nothing down",
         [](Form &f) { f.reportMove(0, 0, 150, 120); },
         {"top hold lost", "middle move 50,20"},
         false},
        {"the held button pressed again",
         [](Form &f) { f.reportPress(L, L, 0, 150, 120); },
         {"top hold lost", "middle down 50,20"},
         true},
        {"another button released, the held one not down",
         [](Form &f) { f.reportRelease(R, 0, 0, 150, 120); },
         {"top hold lost"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        form.cancelHold();
        form.reportPress(L, L, 0, 450, 450);
        ASSERT_EQ(form.mouseHolder(), top);
        log.clear();
        c.event(form);
        EXPECT_EQ(log, c.logged);
        EXPECT_EQ(form.holdsMouse(), c.stillHeld);
    }
}

TEST_F(RoutingForm, releasesOfButtonsNeverPressedReachNobody)
{
    // A release whose press the window never saw, such as the second release of a double-click
    // on the title bar, landing in the grown window.
    form.mouseUp(toolkit::LeftButton, 0, 250, 250);
    // A hold by one button: the release of another is no part of it.
    form.mouseDown(toolkit::RightButton, 0, 50, 50);
    form.mouseUp(toolkit::LeftButton, 0, 250, 250);
    EXPECT_EQ(form.mouseHolder(), bottom);
    form.mouseUp(toolkit::RightButton, 0, 250, 250);
    form.mouseUp(toolkit::RightButton, 0, 250, 250);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom down 50,50", "bottom up 250,250"}));
}

TEST_F(RoutingForm, buttonsBeyondLeftRightAndMiddleDoNotExistForTheForm)
{
    for (const std::int16_t thumb : {std::int16_t{0}, std::int16_t{8}, std::int16_t{16},
                                     std::int16_t{toolkit::LeftButton | toolkit::RightButton}}) {
        form.mouseDown(thumb, 0, 250, 250);
        EXPECT_FALSE(form.holdsMouse()) << thumb;
        form.mouseUp(thumb, 0, 250, 250);
    }
    // A move carries only the buttons the form knows.
    form.mouseMove(static_cast<std::int16_t>(toolkit::LeftButton | 8), 0, 250, 250);
    EXPECT_EQ(log, (std::vector<std::string>{"top move 50,50"}));
}

// Two buttons lying over the elements, as the range window's buttons lie over a dragged sight.
class FormWithButtons : public RoutingForm
{
protected:
    FormWithButtons()
    {
        second = &form.addButton("cmdSecond", "Second", {}, {400, 400, 100, 50}, 1);
        first = &form.addButton("cmdFirst", "First", {}, {0, 0, 100, 50}, 0);
        first->Click = [this] { log.push_back("first click"); };
        second->Click = [this] { log.push_back("second click"); };
    }

    toolkit::PushButton *first = nullptr;
    toolkit::PushButton *second = nullptr;
};

TEST_F(FormWithButtons, aButtonCoversTheElementsBelowItEnabledOrNot)
{
    for (const bool enabled : {true, false}) {
        first->setEnabled(enabled);
        form.mouseDown(toolkit::RightButton, 0, 10, 10);
        EXPECT_TRUE(form.holdsMouse());
        EXPECT_EQ(form.mouseHolder(), nullptr);
        form.mouseMove(toolkit::RightButton, 0, 450, 450);
        form.mouseUp(toolkit::RightButton, 0, 450, 450);
    }
    EXPECT_EQ(form.elementAt(450, 420), nullptr);
    EXPECT_EQ(form.buttonAt(450, 420), second);
    EXPECT_EQ(form.elementAt(450, 460), top);
    // A hidden button covers nothing.
    first->setVisible(false);
    form.mouseDown(toolkit::LeftButton, 0, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom down 10,10"}));
}

TEST_F(FormWithButtons, theFocusStartsOnTheFirstButtonInTabOrderAndTabGoesRound)
{
    EXPECT_EQ(form.tabOrder(), (std::vector<toolkit::PushButton *>{first, second}));
    form.focusFirst();
    EXPECT_EQ(form.focus(), first);
    EXPECT_EQ(form.nextInTabOrder(true), second);
    form.setFocus(second);
    EXPECT_EQ(form.nextInTabOrder(true), first);
    EXPECT_EQ(form.nextInTabOrder(false), first);
    EXPECT_TRUE(form.pressFocused());
    EXPECT_EQ(log, (std::vector<std::string>{"second click"}));
}

TEST_F(FormWithButtons, aHandlerDisablingTheFocusedButtonLeavesTheFocusWithTheWindow)
{
    form.focusFirst();
    first->Click = [this] { first->setEnabled(false); };
    form.takeChanges();
    EXPECT_TRUE(form.pressFocused());
    EXPECT_EQ(form.focus(), nullptr);
    const toolkit::FormChanges changes = form.takeChanges();
    EXPECT_TRUE(changes.focus);
    EXPECT_TRUE(changes.buttons);
    // A key there presses nothing, not the next button either.
    EXPECT_FALSE(form.pressFocused());
    EXPECT_TRUE(log.empty());
    // The disabled button takes no focus; Tab from the window reaches the enabled one only.
    form.setFocus(first);
    EXPECT_EQ(form.focus(), nullptr);
    EXPECT_EQ(form.nextInTabOrder(true), second);
    EXPECT_EQ(form.nextInTabOrder(false), second);
    first->setEnabled(true);
    EXPECT_EQ(form.focus(), nullptr);
    form.focusFirst();
    EXPECT_EQ(form.focus(), first);
}

TEST_F(FormWithButtons, withEveryButtonDisabledNothingTakesTheFocus)
{
    first->setEnabled(false);
    second->setEnabled(false);
    form.focusFirst();
    EXPECT_EQ(form.focus(), nullptr);
    EXPECT_EQ(form.nextInTabOrder(true), nullptr);
    EXPECT_FALSE(form.pressFocused());
}

} // namespace
