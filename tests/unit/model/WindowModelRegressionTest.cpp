/*
 * Keeps shrunk event sequences that once broke the window model and replays each through
 * runSequence, which must return an empty string for every entry. Each entry pairs a description
 * with a sequence written in the form the EventSequence printer produces, so a new failure can be
 * pasted in as printed.
 */
#include "ModelRig.h"
#include "WindowEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace modeltest {

namespace {

// Sequences that once broke a rule, shrunk, kept as they were printed.
struct Regression
{
    // Streamed with a failing check, so the output tells which entry broke.
    const char *what;
    EventSequence sequence;
};

// Each event reads act, button, down (-1 is kAsHeld), shift, anchor, x, y; offsets such as -25 put
// the pointer a quarter outside the anchor.
const Regression kRegressions[] = {
    {"a second press of the held button: its release was lost on the way",
     {1,
      {
          {Act::ClickLaden, 0, -1, 0, Anchor::Window, 0, 0},
          {Act::Press, 1, -1, 0, Anchor::Sight, 0, 5},
          {Act::Press, 1, -1, 0, Anchor::Window, -25, -25},
      }}},
    {"the rear sight's hold is taken away, then the bare pointer passes over it",
     {1,
      {
          {Act::ClickLaden, 0, -1, 0, Anchor::Window, 0, 0},
          {Act::Press, 1, -1, 0, Anchor::Ringkorn, 50, 50},
          {Act::Release, 1, -1, 0, Anchor::Ringkorn, 50, 50},
          {Act::Press, 1, -1, 0, Anchor::Diopter, 10, 50},
          {Act::CancelHold, 0, -1, 0, Anchor::Window, 0, 0},
          {Act::Release, 1, -1, 0, Anchor::Diopter, 10, 50},
          {Act::Move, 0, -1, 0, Anchor::Diopter, 20, 60},
      }}},
    {"the front sight's release is lost on the way, then the pointer moves on with no button",
     {1.5,
      {
          {Act::Space, 0, -1, 0, Anchor::Window, 0, 0},
          {Act::Press, 2, -1, 0, Anchor::Ringkorn, 30, 40},
          {Act::Move, 0, 0, 0, Anchor::Ringkorn, 60, 40},
          {Act::Move, 0, -1, 0, Anchor::Ringkorn, 80, 40},
      }}},
};

} // namespace

TEST(WindowModelRegressions, everyKeptSequenceKeepsWhatMustAlwaysHold)
{
    for (const Regression &regression : kRegressions) {
        // EXPECT rather than ASSERT, so every entry runs even after one fails.
        EXPECT_EQ(runSequence(regression.sequence), "") << regression.what;
    }
}

} // namespace modeltest
