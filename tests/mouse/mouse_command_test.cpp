/*
 * Runs mouse commands on a fresh MouseLibrary and checks what they leave behind: the returned a, b
 * and c, the driver's range, the library's cursor fields and the screen pixels. A test first moves
 * the pointer or sets the buttons on the machine's driver, then issues a command that reads them.
 * Successive STATUS and CTRL calls share the click latch, so the order of button changes and polls
 * matters. The word tests compare two runs, each packed into an Effect by RunCommand.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/mouse/mouse.h"
#include "tests/mouse/mouse_fixture.h"

namespace {

using Results = std::vector<int16_t>;

// Both vectors run in step: reported[i] is the answer to the poll made with buttons[i] down, so
// they need equal lengths.
struct LatchCase {
  const char* label;
  std::vector<uint16_t> buttons;  // the driver's button state at each poll
  std::vector<int16_t> reported;  // what the command gives in a
};
void PrintTo(const LatchCase& c, std::ostream* os) { *os << c.label; }

class ClickLatch : public ::testing::TestWithParam<std::tuple<const char*, LatchCase>> {};

// "STATUS" and a "CTRL" with the cursor shown apply the same latch.
TEST_P(ClickLatch, ReportsACompletedLeftClickOnceAsFour) {
  const auto& [command, c] = GetParam();
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, 19);
  m.Machine().mouse().MoveTo(30, 40);
  // The cursor must be shown, as CTRL does nothing while it is hidden and would hand back the
  // zeros passed in.
  m.Command("ON");
  std::vector<int16_t> reported;
  for (uint16_t buttons : c.buttons) {
    m.SetButtons(buttons);
    const Results r = m.Command(command);
    reported.push_back(r[0]);
    EXPECT_EQ(r[1], 30);
    EXPECT_EQ(r[2], 40);
  }
  EXPECT_EQ(reported, c.reported);
}

// A poll that reads exactly 1 arms the latch, and the first later poll with no button down gives 4
// instead of 0 and disarms it. {1, 3, 0} ends in 4 because adding the right button does not disarm
// it; {3, 0} ends in 0 because 3 does not arm it. Combine runs the six sequences under both
// commands.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ClickLatch,
    ::testing::Combine(::testing::Values("STATUS", "CTRL"),
                       ::testing::Values(LatchCase{"LeftClick", {1, 1, 0, 0}, {1, 1, 4, 0}},
                                         LatchCase{"BothButtons", {3, 0}, {3, 0}},
                                         LatchCase{"LeftThenBoth", {1, 3, 0}, {1, 3, 4}},
                                         LatchCase{"ReleaseWhileRightDown", {1, 2, 0}, {1, 2, 4}},
                                         LatchCase{"RightClick", {2, 0}, {2, 0}},
                                         LatchCase{"TwoClicks", {1, 0, 1, 0}, {1, 4, 1, 4}})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).label;
    });

TEST(MouseCommand, StatusAndCtrlShareTheLatch) {
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, 19);
  m.Command("ON");
  m.SetButtons(1);
  EXPECT_EQ(m.Command("STATUS")[0], 1);
  m.SetButtons(0);
  EXPECT_EQ(m.Command("CTRL")[0], 4);
  EXPECT_EQ(m.Command("STATUS")[0], 0);
}

TEST(MouseCommand, CtrlWithThePointerUnmovedLeavesTheScreenButReadsButtons) {
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, 19);
  m.Machine().mouse().MoveTo(30, 40);
  m.Command("ON");
  // Poison over the drawn arrow: a redraw would overwrite it.
  rarido::PutPixel(m.lib, 31, 41, 99);
  rarido::PutPixel(m.lib, 35, 41, 98);
  // Taken after the poison, so the pixels 99 and 98 are part of what must survive both CTRL calls.
  const std::vector<int16_t> before = m.Pixels(20, 30, 50, 60);
  m.SetButtons(1);
  EXPECT_EQ(m.Command("CTRL"), (Results{1, 30, 40}));
  EXPECT_EQ(m.lib.clickLatch, 1);
  m.SetButtons(0);
  EXPECT_EQ(m.Command("CTRL"), (Results{4, 30, 40}));
  EXPECT_EQ(m.Pixels(20, 30, 50, 60), before);
}

TEST(MouseCommand, CtrlDoesNothingWhileTheCursorIsHidden) {
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, 19);
  // An armed latch with no button down would turn into a 4 and be cleared if CTRL polled here.
  m.lib.clickLatch = 1;
  m.Machine().mouse().MoveTo(30, 40);
  EXPECT_EQ(m.Command("CTRL", -7, -7, -7), (Results{-7, -7, -7}));
  EXPECT_EQ(m.lib.clickLatch, 1);
  EXPECT_EQ(m.lib.cursorX, 0);
}

// Everything a mouse command can change, to compare two runs.
struct Effect {
  Results results;
  std::vector<int> state;
  std::vector<int16_t> screen;
  bool operator==(const Effect&) const = default;
};

// Runs one command on a new machine and collects its effect. setUpCommand alone picks the starting
// state, so a misspelt word starts out like the real command; a null command runs nothing and
// leaves results empty.
Effect RunCommand(const std::string& setUpCommand, const char* command) {
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, 19);
  rarido::DrawLine(m.lib, 0, 0, 120, 120, 6, "BF");
  m.Machine().mouse().MoveTo(30, 40);
  m.SetButtons(1);
  // OFF and CTRL act on a shown cursor. The arrow is drawn at 30, 40 before the pointer goes to
  // 60, 70, so CTRL has a move to carry out inside the region read back below.
  if (setUpCommand == "OFF" || setUpCommand == "CTRL") {
    m.Command("ON");
    m.Machine().mouse().MoveTo(60, 70);
  }
  Effect effect;
  if (command != nullptr) effect.results = m.Command(command, 0, 200, 150);
  const rarido::platform::MouseDriver& driver = m.Machine().mouse();
  effect.state = {m.lib.cursorVisible,
                  m.lib.clickLatch,
                  m.lib.cursorX,
                  m.lib.cursorY,
                  m.lib.mouseMaxX,
                  m.lib.mouseMaxY,
                  driver.MinX(),
                  driver.MaxX(),
                  driver.MinY(),
                  driver.MaxY(),
                  static_cast<int>(m.lib.cursorBackground.size())};
  effect.screen = m.Pixels(20, 30, 80, 90);
  return effect;
}

struct WordCase {
  const char* word;
  const char* canonical;
  bool acts;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << "\"" << c.word << "\""; }

class CommandWords : public ::testing::TestWithParam<WordCase> {};

// A word in other letter case acts like the upper-case word; blanks or other
// words do nothing at all.
TEST_P(CommandWords, AreUpperCasedButNotTrimmed) {
  const WordCase& c = GetParam();
  const Effect expected = RunCommand(c.canonical, c.acts ? c.canonical : nullptr);
  Effect actual = RunCommand(c.canonical, c.word);
  if (!c.acts) {
    EXPECT_EQ(actual.results, (Results{0, 200, 150}));
  }
  // Takes results out of the comparison, leaving state and screen: a run without a command has an
  // empty vector, while an ignored word hands back its three arguments.
  actual.results = expected.results;
  EXPECT_EQ(actual, expected);
  EXPECT_NE(RunCommand(c.canonical, c.canonical), RunCommand(c.canonical, nullptr))
      << "the command has no effect";
}

INSTANTIATE_TEST_SUITE_P(Words, CommandWords,
                         ::testing::Values(WordCase{"status", "STATUS", true}, WordCase{"Ctrl", "CTRL", true},
                                           WordCase{"on", "ON", true}, WordCase{"Off", "OFF", true},
                                           WordCase{"limit", "LIMIT", true},
                                           WordCase{"LowLimit", "LOWLIMIT", true},
                                           WordCase{" ON", "ON", false}, WordCase{"ON ", "ON", false},
                                           WordCase{" STATUS", "STATUS", false},
                                           WordCase{"LIMITS", "LIMIT", false}, WordCase{"", "STATUS", false}),
                         [](const auto& info) {
                           // GoogleTest names take only letters, digits and underscores, so a
                           // blank becomes B: " ON" gives BON_ON and "ON " gives ONB_ON, which
                           // stay distinct.
                           std::string name;
                           for (char ch : std::string(info.param.word) + "_" + info.param.canonical)
                             name += (ch == ' ') ? 'B' : ch;
                           return name;
                         });

struct RangeCase {
  const char* label;
  int16_t mode;
  int maxX;
  int maxY;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.label; }

class RangeAfterModeSwitch : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeAfterModeSwitch, KeepsTheWholeArrowOnTheScreen) {
  const RangeCase& c = GetParam();
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, c.mode);
  const rarido::platform::MouseDriver& driver = m.Machine().mouse();
  EXPECT_EQ(driver.MinX(), 0);
  EXPECT_EQ(driver.MaxX(), c.maxX);
  EXPECT_EQ(driver.MinY(), 0);
  EXPECT_EQ(driver.MaxY(), c.maxY);
  EXPECT_EQ(m.lib.mouseMaxX, c.maxX);
  EXPECT_EQ(m.lib.mouseMaxY, c.maxY);
}

// Each limit is the screen size less 12 columns and 16 rows: 640 - 12 = 628 and 480 - 16 = 464, so
// a pointer at 628 still has columns 628 to 639 for the arrow. Mode 19 is 320x200, giving 308 and
// 184.
INSTANTIATE_TEST_SUITE_P(Modes, RangeAfterModeSwitch,
                         ::testing::Values(RangeCase{"Vesa640x480", 0x101, 628, 464},
                                           RangeCase{"Vesa640x400", 0x100, 628, 384},
                                           RangeCase{"Vesa16Bit", 0x111, 628, 464},
                                           RangeCase{"Mode19", 19, 308, 184},
                                           RangeCase{"Mode12h", 18, 628, 464}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(MouseCommand, LowLimitKeepsTheUpperLimitsOfLimit) {
  mouse_tests::MouseLibrary m;
  m.Command("LIMIT", 0, 500, 400);
  m.Command("LOWLIMIT", 0, 100, 50);
  const rarido::platform::MouseDriver& driver = m.Machine().mouse();
  EXPECT_EQ(driver.MinX(), 100);
  EXPECT_EQ(driver.MaxX(), 500);
  EXPECT_EQ(driver.MinY(), 50);
  EXPECT_EQ(driver.MaxY(), 400);
  // This is below the lower x limit and above the upper y limit, so one STATUS shows both clamps:
  // x 0 becomes 100 and y 1000 becomes 400.
  m.Machine().mouse().MoveTo(0, 1000);
  EXPECT_EQ(m.Command("STATUS"), (Results{0, 100, 400}));
}

}  // namespace
