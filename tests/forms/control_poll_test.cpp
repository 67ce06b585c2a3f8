// The mouse poll of the controls, driven by the machine's mouse driver.

#include <gtest/gtest.h>

#include <set>

#include "library/forms/forms.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

// Checks what the CTRL poll reports and changes as the mouse moves and its buttons go down and up.
// A typical test makes controls with NEW, enables and draws them with SET, turns the cursor on and
// then alternates mouse input with polls, because a release is reported by the first poll that
// sees the button up. The pressed state stays in the library, as a control's VALUE and as
// `pressedIndex`, and carries over to the next poll. `kPassed` goes in as the text, so getting it
// back shows that the poll left the text alone.
const char* const kPassed = "passed";

struct PollStep {
  int x, y;
  bool leftDown;
  // 0 for nothing, 1 while the left button is held, 4 for its release. The text is emptied on 1,
  // and on 4 it names the control under the cursor, if there is one.
  int16_t event;
  const char* text;
  int16_t valueA, valueB;
  // `pressedIndex` after the poll. It keeps its value after the release, so it doesn't tell
  // whether a button is down.
  int16_t pressed;
};

struct PollSequence {
  const char* description;
  std::vector<PollStep> steps;
};

std::ostream& operator<<(std::ostream& out, const PollSequence& s) { return out << s.description; }

class PollSequences : public ::testing::TestWithParam<PollSequence> {};

// A at (10, 10)-(49, 29) and B at (100, 10)-(139, 29); the cursor is on.
TEST_P(PollSequences, ReportTheControlUnderTheReleasedLeftButton) {
  FormsLibrary f;
  f.Ctrl("NEW", "[NAME=A] [X=10] [Y=10] [XLEN=40] [YLEN=20]");
  f.Ctrl("NEW", "[NAME=B] [X=100] [Y=10] [XLEN=40] [YLEN=20]");
  f.Ctrl("SET", "A");
  f.Ctrl("SET", "B");
  f.CursorOn();
  int number = 0;
  for (const PollStep& step : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(++number));
    f.MoveMouse(step.x, step.y);
    if (step.leftDown)
      f.PressLeft();
    else
      f.ReleaseLeft();
    const CommandResult r = f.Ctrl("CTRL", kPassed);
    EXPECT_EQ(r.event, step.event);
    EXPECT_EQ(r.text, step.text);
    EXPECT_EQ(r.x, step.x);
    EXPECT_EQ(r.y, step.y);
    EXPECT_EQ(f.Control(1).VALUE, step.valueA);
    EXPECT_EQ(f.Control(2).VALUE, step.valueB);
    EXPECT_EQ(f.lib.pressedIndex, step.pressed);
  }
}

// Holding the button while moving from A to B moves the press along: A's VALUE goes back to 0 and
// B's becomes 1. Moving on to (300, 300) leaves B pressed until the release. A release over B
// after a press over A reports B but leaves A's VALUE at 1, and the next press on B resets it. The
// edges are inclusive: A starts at 10 and is 40 wide, so (49, 29) hits it and (50, 29) misses.
INSTANTIATE_TEST_SUITE_P(
    Cases, PollSequences,
    ::testing::Values(PollSequence{"click on A",
                                   {{20, 15, true, 1, "", 1, 0, 1},
                                    {20, 15, true, 1, "", 1, 0, 1},
                                    {20, 15, false, 4, "A", 0, 0, 1},
                                    {20, 15, false, 0, kPassed, 0, 0, 1}}},
                      PollSequence{"holding from A to B, then off all controls",
                                   {{20, 15, true, 1, "", 1, 0, 1},
                                    {110, 15, true, 1, "", 0, 1, 2},
                                    {300, 300, true, 1, "", 0, 1, 2},
                                    {300, 300, false, 4, "", 0, 0, 2}}},
                      PollSequence{"release over B after a press over A",
                                   {{20, 15, true, 1, "", 1, 0, 1},
                                    {110, 15, false, 4, "B", 1, 0, 1},
                                    {110, 15, true, 1, "", 0, 1, 2}}},
                      PollSequence{"release over no control raises the pressed one",
                                   {{49, 29, true, 1, "", 1, 0, 1}, {50, 29, false, 4, "", 0, 0, 1}}},
                      PollSequence{"edges belong to the control",
                                   {{139, 10, true, 1, "", 0, 1, 2}, {100, 29, false, 4, "B", 0, 0, 2}}},
                      PollSequence{"no button is no event", {{20, 15, false, 0, kPassed, 0, 0, 0}}}));

TEST(Poll, RightButtonIsNotAPress) {
  FormsLibrary f;
  f.Ctrl("NEW", "[NAME=A] [X=10] [Y=10] [XLEN=40] [YLEN=20]");
  f.Ctrl("SET", "A");
  f.CursorOn();
  f.MoveMouse(20, 15);
  f.Machine().mouse().Press(rarido::platform::MouseButton::Right);
  const CommandResult r = f.Ctrl("CTRL", kPassed);
  EXPECT_EQ(r.event, 2);
  EXPECT_EQ(r.text, kPassed);
  EXPECT_EQ(f.Control(1).VALUE, 0);
}

// A release beside existing controls empties the text, but with no controls at all the release
// leaves it as passed. The poll with the button held empties it in both cases.
TEST(Poll, WithNoControlsAReleaseKeepsTheText) {
  FormsLibrary f;
  f.CursorOn();
  f.MoveMouse(20, 15);
  f.PressLeft();
  EXPECT_EQ(f.Ctrl("CTRL", kPassed).text, "");
  f.ReleaseLeft();
  const CommandResult r = f.Ctrl("CTRL", kPassed);
  EXPECT_EQ(r.event, 4);
  EXPECT_EQ(r.text, kPassed);
}

TEST(Poll, WithTheCursorOffNothingIsRead) {
  FormsLibrary f;
  f.Ctrl("NEW", "[NAME=A] [X=10] [Y=10] [XLEN=40] [YLEN=20]");
  f.Ctrl("SET", "A");
  f.MoveMouse(20, 15);
  f.PressLeft();
  // The event 9 is reset to 0, but 7 and 8 come back unchanged instead of the mouse position (20,
  // 15).
  const CommandResult r = f.Ctrl("CTRL", kPassed, 9, 7, 8);
  EXPECT_EQ(r.event, 0);
  EXPECT_EQ(r.text, kPassed);
  EXPECT_EQ(r.x, 7);
  EXPECT_EQ(r.y, 8);
  EXPECT_EQ(f.Control(1).VALUE, 0);
}

TEST(Poll, OverlappingControlsGiveTheLowerIndex) {
  FormsLibrary f;
  f.Ctrl("NEW", "[NAME=UNDER] [X=10] [Y=10] [XLEN=40] [YLEN=20]");
  f.Ctrl("NEW", "[NAME=OVER] [X=30] [Y=15] [XLEN=40] [YLEN=20]");
  f.Ctrl("SET", "OVER");
  f.Ctrl("SET", "UNDER");
  f.CursorOn();
  // (40, 20) lies in both boxes, which share x 30 to 49 and y 15 to 29. UNDER was made first and
  // so has index 1.
  f.MoveMouse(40, 20);
  f.PressLeft();
  f.Ctrl("CTRL");
  EXPECT_EQ(f.lib.pressedIndex, 1);
  f.ReleaseLeft();
  EXPECT_EQ(f.Ctrl("CTRL").text, "UNDER");
}

TEST(Poll, DisabledControlsIgnoreTheMouseUntilSet) {
  FormsLibrary f;
  f.Ctrl("NEW", "[NAME=A] [X=10] [Y=10] [XLEN=40] [YLEN=20]");
  f.CursorOn();
  f.MoveMouse(20, 15);
  f.PressLeft();
  f.Ctrl("CTRL");
  f.ReleaseLeft();
  EXPECT_EQ(f.Ctrl("CTRL", kPassed).text, "");  // never drawn: not enabled
  // SET enables the control again, so the ENABLED=0 given here doesn't outlast the next command.
  f.Ctrl("CHANGE", "[NAME=A] [ENABLED=0]");
  f.Ctrl("SET", "A");
  f.PressLeft();
  f.Ctrl("CTRL");
  f.ReleaseLeft();
  EXPECT_EQ(f.Ctrl("CTRL").text, "A");
}

TEST(Poll, ReturnsTheNameAsStoredAndTrimmed) {
  FormsLibrary f;
  f.Ctrl("NEW", "[NAME= ok ] [X=10] [Y=10] [XLEN=40] [YLEN=20]");
  f.Ctrl("SET", "OK");
  f.CursorOn();
  f.MoveMouse(20, 15);
  f.PressLeft();
  f.Ctrl("CTRL");
  f.ReleaseLeft();
  EXPECT_EQ(f.Ctrl("CTRL").text, "ok");
}

struct FilterCase {
  const char* command;
  std::set<std::string> reacting;
};

std::ostream& operator<<(std::ostream& out, const FilterCase& c) { return out << '"' << c.command << '"'; }

class PollFilter : public ::testing::TestWithParam<FilterCase> {};

// Four controls side by side; each is clicked in turn.
TEST_P(PollFilter, OnlyControlsOfTheNamedFormReact) {
  FormsLibrary f;
  const std::vector<std::pair<std::string, std::string>> controls{
      {"MSG", "[FORM=_MSGBOX_]"}, {"OTHER", "[FORM= other ]"}, {"AB", "[FORM=A.B]"}, {"NOFORM", ""}};
  for (size_t i = 0; i < controls.size(); ++i) {
    // X is 10, 60, 110 and 160 with a width of 40, so the boxes don't touch and a click at 20 + 50
    // * i lies inside just one.
    f.Ctrl("NEW", "[NAME=" + controls[i].first + "] [X=" + std::to_string(10 + 50 * i) +
                      "] [Y=10] [XLEN=40] [YLEN=20] " + controls[i].second);
    f.Ctrl("SET", controls[i].first);
  }
  f.CursorOn();
  std::set<std::string> reacting;
  for (size_t i = 0; i < controls.size(); ++i) {
    f.MoveMouse(static_cast<int>(20 + 50 * i), 15);
    f.PressLeft();
    f.Ctrl(GetParam().command);
    f.ReleaseLeft();
    const CommandResult r = f.Ctrl(GetParam().command);
    // The release is reported even when the filter excludes the control under the cursor; the text
    // is then empty.
    EXPECT_EQ(r.event, 4);
    if (!r.text.empty()) reacting.insert(r.text);
  }
  EXPECT_EQ(reacting, GetParam().reacting);
}

// After "CTRL." the whole rest is the form name, so CTRL.A.B finds the form A.B and CTRL.A finds
// none. Case and outer blanks don't count: CTRL.other finds the form given as " other ". An empty
// name matches nothing, not even the control without a form, whereas a word without a dot polls
// all four.
INSTANTIATE_TEST_SUITE_P(Cases, PollFilter,
                         ::testing::Values(FilterCase{"CTRL", {"MSG", "OTHER", "AB", "NOFORM"}},
                                           FilterCase{"CTRL._MSGBOX_", {"MSG"}},
                                           FilterCase{"ctrl._msgbox_", {"MSG"}},
                                           FilterCase{"CTRLX", {"MSG", "OTHER", "AB", "NOFORM"}},
                                           FilterCase{"CTRL.other", {"OTHER"}},
                                           FilterCase{"CTRL.A.B", {"AB"}}, FilterCase{"CTRL.A", {}},
                                           FilterCase{"CTRLX.A.B", {}}, FilterCase{"CTRL.", {}}));

}  // namespace
}  // namespace forms_tests
