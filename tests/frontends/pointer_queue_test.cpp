// The order in which host clicks reach the program's mouse polls.

#include "frontends/host/pointer_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/mouse_driver.h"

namespace {

using rarido::host::PointerQueue;
using rarido::platform::MouseButton;

// What the program's mouse polls see: the buttons and the place at each poll.
struct Seen {
  uint16_t buttons;
  int x, y;
  // Lets EXPECT_EQ compare whole vectors of polls.
  bool operator==(const Seen&) const = default;
};

// Plays the program's side: each round delivers what is due and then reads the driver. It runs
// exactly the given number of rounds and does not stop early, so the caller passes enough of them
// to empty the queue.
std::vector<Seen> PollUntilQuiet(PointerQueue& queue, rarido::platform::MouseDriver& mouse, int polls) {
  std::vector<Seen> seen;
  for (int i = 0; i < polls; ++i) {
    queue.Deliver();
    seen.push_back({mouse.Buttons(), mouse.X(), mouse.Y()});
  }
  return seen;
}

TEST(PointerQueue, APressAndReleaseBetweenTwoPollsAreBothSeen) {
  rarido::platform::MouseDriver mouse;
  PointerQueue queue(mouse);
  queue.Press(MouseButton::Left);
  queue.Release(MouseButton::Left);
  EXPECT_EQ(mouse.Buttons(), 0) << "nothing reaches the driver before a poll";
  // One button change arrives per poll. The third poll finds the queue empty and repeats the last
  // state.
  EXPECT_EQ(PollUntilQuiet(queue, mouse, 3), (std::vector<Seen>{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
}

TEST(PointerQueue, ADragBetweenTwoPollsIsSeenStepByStepWhereItHappened) {
  rarido::platform::MouseDriver mouse;
  PointerQueue queue(mouse);
  queue.Move(50, 60);
  queue.Move(100, 60);  // moves in a row: only the last place
  queue.Press(MouseButton::Left);
  queue.Move(150, 100);
  queue.Move(200, 160);
  queue.Release(MouseButton::Left);
  queue.Press(MouseButton::Right);
  queue.Release(MouseButton::Right);
  // The eight calls become six steps. Moves in a row fold into one, but never across a button
  // change, or the press at (100, 60) would be seen at (200, 160). The seventh poll shows that
  // nothing is left.
  EXPECT_EQ(PollUntilQuiet(queue, mouse, 7), (std::vector<Seen>{{0, 100, 60},
                                                                {1, 100, 60},
                                                                {1, 200, 160},
                                                                {0, 200, 160},
                                                                {2, 200, 160},
                                                                {0, 200, 160},
                                                                {0, 200, 160}}));
}

TEST(PointerQueue, ClicksWhileTheProgramDoesNotPollAreNotHoardedForLater) {
  rarido::platform::MouseDriver mouse;
  PointerQueue queue(mouse);
  for (int i = 0; i < 20; ++i) {
    queue.Press(MouseButton::Left);
    queue.Release(MouseButton::Left);
  }
  // Only the last few changes wait; the older ones have taken effect.
  const auto seen = PollUntilQuiet(queue, mouse, 12);
  // Four clicks are eight changes, so twelve polls are enough to see all that still wait.
  int presses = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    // A press counts where the button goes from up to down between two polls, so one held over
    // several polls counts once. The test for i == 0 counts a press at the first poll and keeps
    // seen[i - 1] in range.
    if (seen[i].buttons == 1 && (i == 0 || seen[i - 1].buttons == 0)) ++presses;
  }
  EXPECT_EQ(presses, 4);
  // The last release must survive, or the program would see the button held for good.
  EXPECT_EQ(seen.back().buttons, 0);
}

}  // namespace
