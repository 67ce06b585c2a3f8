/*
 * Tests the mouse driver through its register interface, with the function number in AX, arguments
 * in CX and DX, and answers in the same block. The host's side moves the pointer and presses
 * buttons by direct calls, and the driver keeps the position inside the ranges set by functions 7
 * and 8. All tests but the last call the driver object itself; the last goes through interrupt
 * 33h, where the status read first gives the host a chance to move the pointer.
 */
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/registers.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

// Starts from a fresh block on each call and returns it by value, so no answer from an earlier
// call can be mistaken for a new one.
RegisterBlock Call(MouseDriver& mouse, uint16_t function, uint16_t cx = 0, uint16_t dx = 0) {
  RegisterBlock regs;
  regs.ax = function;
  regs.cx = cx;
  regs.dx = dx;
  mouse.Handle(regs);
  return regs;
}

TEST(MouseDriver, ResetReportsThreeButtons) {
  MouseDriver mouse;
  mouse.MoveTo(600, 150);
  // Function 0 answers FFFFh in AX for a driver that is present and gives the number of buttons in
  // BX.
  const RegisterBlock regs = Call(mouse, 0);
  EXPECT_EQ(regs.ax, 0xFFFF);
  EXPECT_EQ(regs.bx, 3);
  EXPECT_EQ(mouse.MaxX(), 639);
  EXPECT_EQ(mouse.MaxY(), 199);
}

TEST(MouseDriver, StatusGivesButtonBitsAndPosition) {
  MouseDriver mouse;
  mouse.MoveTo(123, 45);
  mouse.Press(MouseButton::Left);
  mouse.Press(MouseButton::Middle);
  RegisterBlock regs = Call(mouse, 3);
  // Left is bit 0, right bit 1 and middle bit 2, so left and middle make 1 + 4 = 5. With left
  // released and right pressed it is 2 + 4 = 6.
  EXPECT_EQ(regs.bx, 5);
  EXPECT_EQ(regs.cx, 123);
  EXPECT_EQ(regs.dx, 45);
  mouse.Release(MouseButton::Left);
  mouse.Press(MouseButton::Right);
  regs = Call(mouse, 3);
  EXPECT_EQ(regs.bx, 6);
}

TEST(MouseDriver, RangesTakeTheBoundsInEitherOrderAndClampAtOnce) {
  struct Case {
    const char* name;
    int16_t cx, dx;
    int min, max;
    int x;  // the pointer was at 300
  };
  // The bounds are signed: -20 travels as FFECh in the register and must come out as -20 again. A
  // range that leaves out 300 pulls the pointer to its nearer bound, 200 for 100 to 200 and 400
  // for 400 to 500.
  const Case cases[] = {
      {"larger first", 628, 0, 0, 628, 300},
      {"smaller first", 0, 628, 0, 628, 300},
      {"range below", 200, 100, 100, 200, 200},
      {"range above", 400, 500, 400, 500, 400},
      {"one point", 7, 7, 7, 7, 7},
      {"negative bound", 50, -20, -20, 50, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint16_t function : {uint16_t{7}, uint16_t{8}}) {
      MouseDriver mouse;
      // Both ranges must take in 300 before the move, or the pointer would be clamped early and
      // the expected positions wouldn't hold.
      Call(mouse, 7, 639, 0);
      Call(mouse, 8, 479, 0);
      mouse.MoveTo(300, 300);
      Call(mouse, function, static_cast<uint16_t>(c.cx), static_cast<uint16_t>(c.dx));
      const bool horizontal = function == 7;
      EXPECT_EQ(horizontal ? mouse.MinX() : mouse.MinY(), c.min);
      EXPECT_EQ(horizontal ? mouse.MaxX() : mouse.MaxY(), c.max);
      EXPECT_EQ(horizontal ? mouse.X() : mouse.Y(), c.x);
      // Setting the range of one axis must leave the other axis alone.
      EXPECT_EQ(horizontal ? mouse.Y() : mouse.X(), 300);
    }
  }
}

TEST(MouseDriver, EveryLaterMoveIsClamped) {
  MouseDriver mouse;
  Call(mouse, 7, 500, 100);
  Call(mouse, 8, 400, 50);
  struct Case {
    int x, y, clampedX, clampedY;
  };
  const Case cases[] = {{0, 0, 100, 50}, {1000, 1000, 500, 400}, {250, 60, 250, 60}, {-5, 401, 100, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    mouse.MoveTo(c.x, c.y);
    EXPECT_EQ(mouse.X(), c.clampedX);
    EXPECT_EQ(mouse.Y(), c.clampedY);
    // Function 4 sets the position from the registers and has to clamp as MoveTo does; -5 goes in
    // as FFFBh and ends at the lower bound 100, not at the upper one.
    Call(mouse, 4, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
    const RegisterBlock regs = Call(mouse, 3);
    EXPECT_EQ(regs.cx, c.clampedX);
    EXPECT_EQ(regs.dx, c.clampedY);
  }
}

TEST(MouseDriver, ShowAndHideNeverDrawAndLeaveThePosition) {
  MouseDriver mouse;
  mouse.MoveTo(10, 20);
  Call(mouse, 1);
  EXPECT_TRUE(mouse.CursorShown());
  // Shows and hides are counted. Two hides and one show after the first show leave the count one
  // short, so the cursor stays hidden.
  Call(mouse, 2);
  Call(mouse, 2);
  Call(mouse, 1);
  EXPECT_FALSE(mouse.CursorShown()) << "hidden twice needs two shows";
  EXPECT_EQ(mouse.X(), 10);
  EXPECT_EQ(mouse.Y(), 20);
}

TEST(MouseDriver, ThroughInterrupt33hTheStatusReadIsAPoll) {
  testing_support::TestMachine test;
  Machine& machine = *test.machine;
  // The hook runs inside the interrupt, before the position is put into the registers, so the same
  // call already returns 77 and 88.
  machine.SetPollHook([&](PollKind kind) {
    if (kind == PollKind::Mouse) machine.mouse().MoveTo(77, 88);
  });
  RegisterBlock regs;
  regs.ax = 3;
  machine.CallInterrupt(0x33, regs);
  EXPECT_EQ(regs.cx, 77);
  EXPECT_EQ(regs.dx, 88);
}

}  // namespace
}  // namespace rarido::platform
