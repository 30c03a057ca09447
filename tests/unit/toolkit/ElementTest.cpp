/*
 * Checks single form elements: moving a picture element, the repaint areas a move reports to its
 * form, the enabled state of a push button and the index rules of an element array. Each test
 * builds its own Form, adds elements through it and reads the pending changes with takeChanges,
 * which also empties them.
 */
#include "toolkit/ElementArray.h"
#include "toolkit/Form.h"
#include "toolkit/RuntimeError.h"

#include <gtest/gtest.h>

#include <vector>

using toolkit::Form;
using toolkit::TwipRect;

namespace {

TEST(PictureElement, moveKeepsTheSizeAndNarrowsTheTopToSinglePrecision)
{
    Form form("f", "", 1000, 1000);
    auto &element = form.addPicture("e", "p", {10, 20, 315, 315}, true);
    // The left is a float and the top a double narrowed to single precision; 4057.5 is kept
    // exactly.
    element.Move(13867.5f, 4057.5);
    EXPECT_EQ(element.rect(), (TwipRect{13867.5f, 4057.5f, 315, 315}));
    element.Move(1.0f, 16777217.0); // a tie between two floats: the even one
    EXPECT_EQ(element.Top(), 16777216.0f);
    try {
        element.Move(0, 1e39);
        FAIL() << "a top beyond single precision must not be stored";
    } catch (const toolkit::RuntimeError &error) {
        EXPECT_EQ(error.kind(), toolkit::ErrorKind::Overflow);
    }
    // The failed narrowing threw before anything was stored, so the top is still the earlier
    // 16777216.
    EXPECT_EQ(element.Top(), 16777216.0f);
}

TEST(PictureElement, reportsTheOldAndNewAreaOfAVisibleMoveOnly)
{
    Form form("f", "", 1000, 1000);
    auto &element = form.addPicture("e", "p", {10, 20, 30, 40}, true);
    element.Move(100, 200);
    element.Move(100, 200); // no change, nothing to repaint
    // The repeated move to the same place adds no area: only the old and new rectangles of the
    // first move are listed.
    EXPECT_EQ(form.takeChanges().areas,
              (std::vector<TwipRect>{{10, 20, 30, 40}, {100, 200, 30, 40}}));
    element.setVisible(false);
    element.Move(5, 5); // hidden: nothing shows
    element.setVisible(false);
    // Hiding reports the area the element leaves; the hidden move and the second setVisible(false)
    // add nothing.
    EXPECT_EQ(form.takeChanges().areas, (std::vector<TwipRect>{{100, 200, 30, 40}}));
    element.setVisible(true);
    // Showing again reports only the rectangle at the place the hidden move chose.
    EXPECT_EQ(form.takeChanges().areas, (std::vector<TwipRect>{{5, 5, 30, 40}}));
    EXPECT_FALSE(form.hasChanges());
}

TEST(PushButton, aDisabledButtonRaisesNoClick)
{
    Form form("f", "", 1000, 1000);
    auto &button = form.addButton("cmd", "Go", {"Arial", 12, true}, {0, 0, 100, 50}, 0);
    int clicks = 0;
    button.Click = [&] { ++clicks; };
    button.click();
    button.setEnabled(false);
    // Disabling marks the buttons as changed for the form to redraw.
    EXPECT_TRUE(form.takeChanges().buttons);
    button.click();
    EXPECT_EQ(clicks, 1);
    button.setEnabled(true);
    button.click();
    EXPECT_EQ(clicks, 2);
}

TEST(ElementArray, addressesItsMembersByIndexAndRefusesAnyOther)
{
    Form form("f", "", 1000, 1000);
    toolkit::ElementArray holes("schussloch");
    for (int i = 0; i < 5; ++i) {
        // Every member carries the array's name, and its top equals its index so each lookup can
        // be checked by position.
        holes.append(form.addPicture("schussloch", "hole", {0, float(i), 1, 1}, false));
    }
    EXPECT_EQ(holes(4).Top(), 4.0f);
    EXPECT_EQ(holes.at(0).Top(), 0.0f);
    struct Case
    {
        std::int32_t index;
        toolkit::ErrorKind kind;
    };
    // Indexes inside the 16-bit range but past the last member fail with NoSuchElement; those
    // outside that range fail with Overflow instead, although they are past the array too.
    for (const Case c :
         {Case{5, toolkit::ErrorKind::NoSuchElement}, Case{-1, toolkit::ErrorKind::NoSuchElement},
          Case{32767, toolkit::ErrorKind::NoSuchElement}, Case{32768, toolkit::ErrorKind::Overflow},
          Case{-32769, toolkit::ErrorKind::Overflow}}) {
        try {
            holes.at(c.index);
            ADD_FAILURE() << "index " << c.index << " must fail";
        } catch (const toolkit::RuntimeError &error) {
            EXPECT_EQ(error.kind(), c.kind) << "index " << c.index;
        }
    }
}

} // namespace
