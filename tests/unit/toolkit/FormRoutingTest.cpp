#include "toolkit/Form.h"

#include <gtest/gtest.h>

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

} // namespace
