// The desktop loop: dragging the window by its title strip, the theme keys
// F5, F6 and F7, and Escape, driven pass by pass with scripted input.

#include <gtest/gtest.h>

#include <ostream>

#include "library/mouse/mouse.h"
#include "tests/shell/shell_rig.h"

namespace shell_testing {
namespace {

constexpr uint8_t kPoison = 201;
constexpr int kBackground = 3;
constexpr int kMenu = 7;
constexpr int kOutline = 15;

// The desktop drawn in the given theme, with the cursor on; Run opens the
// window (50, 50)-(400, 200) and runs the loop with the script.
class DesktopLoop {
 public:
  explicit DesktopLoop(const std::string& theme) {
    rig.PrepareScreen(kPoison);
    rig.shell->settings.theme = theme;
    rig.shell->DrawDesktop();
  }

  std::optional<ShellRig::Ending> Run(std::vector<InputStep> steps) {
    ScriptDesktop(*rig.machine, std::move(steps));
    int16_t buttons = 0, x = 0, y = 0;
    rarido::MouseCommand(*rig.lib, "ON", buttons, x, y);
    return rig.RunUntilEnd([this] { rig.shell->RunDesktop(); });
  }

  ShellRig rig;
};

struct StartCase {
  const char* name;
  uint16_t buttons;
  int x, y;
  bool starts;
};

// The case by its name in failure messages and test names.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class DragStart : public testing::TestWithParam<StartCase> {};

TEST_P(DragStart, OnlyTheLeftButtonAloneInsideTheTitleStripStartsADrag) {
  const StartCase& c = GetParam();
  DesktopLoop loop("macos");
  tarn::Shell& shell = *loop.rig.shell;
  bool checked = false;
  const auto ending = loop.Run(
      {{0, c.x, c.y, "", nullptr}, {c.buttons, c.x, c.y, "", [&] {
                                      checked = true;
                                      EXPECT_EQ(shell.drag.dragging, c.starts ? 1 : 0);
                                      // A drag erases the window and outlines it.
                                      EXPECT_EQ(loop.rig.Pixel(200, 150), c.starts ? kBackground : 29);
                                      EXPECT_EQ(loop.rig.Pixel(300, 50), c.starts ? kOutline : 0);
                                      EXPECT_EQ(loop.rig.Pixel(300, 51), c.starts ? kBackground : 15);
                                    }}});
  EXPECT_TRUE(checked);
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, DragStart,
    testing::Values(StartCase{"top_left_of_the_strip", 1, 51, 51, true},
                    StartCase{"bottom_right_of_the_strip", 1, 399, 67, true},
                    StartCase{"left_column", 1, 50, 55, false}, StartCase{"right_column", 1, 400, 55, false},
                    StartCase{"top_row", 1, 100, 50, false}, StartCase{"row_y1_plus_18", 1, 100, 68, false},
                    StartCase{"below_the_strip", 1, 100, 120, false},
                    StartCase{"right_button", 2, 100, 55, false},
                    StartCase{"both_buttons", 3, 100, 55, false},
                    StartCase{"left_and_middle", 5, 100, 55, false}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(DesktopLoop, PressAndReleaseWithoutMovingRedrawsTheWindowInPlace) {
  DesktopLoop loop("macos");
  tarn::Shell& shell = *loop.rig.shell;
  rarido::platform::Frame before;
  bool ended = false;
  // A check sees the mouse as the next pass polled it.
  const auto ending = loop.Run({
      {0, 100, 55, "", [&] { before = loop.rig.Snapshot(); }},
      {1, 100, 55, "",
       [&] {
         EXPECT_EQ(loop.rig.Pixel(200, 150), kBackground);
         // The first poll after the release reports 4 ...
         EXPECT_EQ(shell.MouseButtons, 4);
       }},
      // ... which keeps the drag; the next poll's 0 ends it.
      {0, 100, 55, "",
       [&] {
         EXPECT_EQ(shell.drag.dragging, 1);
         EXPECT_EQ(shell.MouseButtons, 0);
       }},
      {0, 100, 55, "",
       [&] {
         ended = true;
         EXPECT_EQ(shell.drag.dragging, 0);
         // Everything is as before but the cursor, which the redraw at the
         // start had painted over and "ON" shows again.
         const rarido::platform::Frame after = loop.rig.Snapshot();
         int differing = 0;
         for (size_t i = 0; i < after.indices.size(); ++i) {
           const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
           if (x >= 100 && x < 110 && y >= 55 && y < 69) continue;
           if (after.indices[i] != before.indices[i] && differing++ < 10) {
             ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(after.indices[i]) << ", was "
                           << int(before.indices[i]);
           }
         }
         EXPECT_EQ(differing, 0);
       }},
  });
  EXPECT_TRUE(ended);
  EXPECT_TRUE(ending);
  EXPECT_EQ(shell.window.x1, 50);
  EXPECT_EQ(shell.window.y1, 50);
  EXPECT_EQ(shell.window.x2, 400);
  EXPECT_EQ(shell.window.y2, 200);
}

TEST(DesktopLoop, DraggingOverTheMenuBarLeavesABandOfBackground) {
  DesktopLoop loop("macos");
  tarn::Shell& shell = *loop.rig.shell;
  int checks = 0;
  const auto ending = loop.Run({
      {0, 100, 55, "", nullptr},
      {1, 100, 55, "", nullptr},
      // Up to the top: the window would stand at (50, 0)-(400, 150).
      {1, 100, 5, "",
       [&] {
         ++checks;
         EXPECT_EQ(shell.window.y1, 0);
         EXPECT_EQ(loop.rig.Pixel(200, 0), kOutline);
         EXPECT_EQ(loop.rig.Pixel(200, 150), kOutline);
         EXPECT_EQ(loop.rig.Pixel(200, 100), kBackground);
         EXPECT_EQ(loop.rig.Pixel(200, 200), kBackground);  // the old outline is erased
         // A mark inside the outline: an unmoved pointer redraws nothing.
         EXPECT_EQ(loop.rig.Pixel(300, 100), kBackground);
         loop.rig.machine->video().VideoMemory()[100 * 640 + 300] = 99;
       }},
      {1, 100, 5, "",
       [&] {
         ++checks;
         EXPECT_EQ(loop.rig.Pixel(300, 100), 99);
       }},
      // Down below the bar, then let go.
      {1, 100, 255, "", nullptr},
      {0, 100, 255, "", nullptr},
      {0, 100, 255, "",
       [&] {
         ++checks;
         EXPECT_EQ(shell.drag.dragging, 0);
       }},
  });
  EXPECT_EQ(checks, 3);
  ASSERT_TRUE(ending);
  EXPECT_EQ(shell.window.x1, 50);
  EXPECT_EQ(shell.window.y1, 250);
  EXPECT_EQ(shell.window.x2, 400);
  EXPECT_EQ(shell.window.y2, 400);
  // The band where the outline passed; the bar is intact beside it.
  EXPECT_EQ(loop.rig.Pixel(200, 10), kBackground);
  EXPECT_EQ(loop.rig.Pixel(200, 18), kBackground);
  EXPECT_EQ(loop.rig.Pixel(401, 10), kBackground);
  EXPECT_EQ(loop.rig.Pixel(402, 10), kMenu);
  EXPECT_EQ(loop.rig.Pixel(450, 18), 0);
  // The window drawn at its new place, the old place left as background.
  EXPECT_EQ(loop.rig.Pixel(50, 250), 0);
  EXPECT_EQ(loop.rig.Pixel(401, 300), 0);
  EXPECT_EQ(loop.rig.Pixel(200, 300), 29);
  EXPECT_EQ(loop.rig.Pixel(200, 150), kBackground);
}

TEST(DesktopLoop, AWindowDraggedPartlyOffTheScreenIsDrawnWhereItIsOnTheScreen) {
  DesktopLoop loop("redmond");
  tarn::Shell& shell = *loop.rig.shell;
  const auto ending = loop.Run({{0, 60, 55, "", nullptr},
                                {1, 60, 55, "", nullptr},
                                {1, 0, 55, "", nullptr},
                                {0, 0, 55, "", nullptr},
                                {0, 0, 55, "", nullptr}});
  ASSERT_TRUE(ending);
  EXPECT_EQ(shell.window.x1, -10);
  EXPECT_EQ(shell.window.x2, 340);
  EXPECT_EQ(loop.rig.Pixel(100, 150), 29);
  EXPECT_EQ(loop.rig.Pixel(340, 150), 0);
  EXPECT_EQ(loop.rig.Pixel(300, 60), 68);
}

TEST(DesktopLoop, EscapeDuringADragEndsAtOnceWithoutRedrawing) {
  DesktopLoop loop("macos");
  tarn::Shell& shell = *loop.rig.shell;
  const auto ending = loop.Run({{0, 100, 55, "", nullptr},
                                {1, 100, 55, "", nullptr},
                                {1, 150, 100, "", nullptr},
                                {1, 150, 100, "Escape", nullptr},
                                {1, 150, 100, "", [] { ADD_FAILURE() << "the loop went on after Escape"; }}});
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(shell.drag.dragging, 1);
  EXPECT_EQ(shell.window.x1, 100);
  EXPECT_EQ(shell.window.y1, 95);
  EXPECT_EQ(loop.rig.Pixel(300, 95), kOutline);
  EXPECT_EQ(loop.rig.Pixel(300, 200), kBackground);
}

TEST(DesktopLoop, F5F6AndF7SwitchTheThemeAndRedrawOnlyTheWindow) {
  // A theme of none of the three names: no window until the first key.
  DesktopLoop loop("windows");
  tarn::Shell& shell = *loop.rig.shell;
  auto& rig = loop.rig;
  auto mark = [&] { rig.machine->video().VideoMemory()[150 * 640 + 200] = 99; };
  int checks = 0;
  const auto ending = loop.Run({
      {0, 600, 400, "",
       [&] {
         ++checks;
         EXPECT_EQ(rig.Pixel(200, 150), kBackground);
         EXPECT_EQ(rig.Pixel(50, 50), kBackground);
       }},
      {0, 600, 400, "F5",
       [&] {
         ++checks;
         EXPECT_EQ(shell.settings.theme, "macos");
         EXPECT_EQ(rig.Pixel(401, 100), 0);  // the macos shadow
         EXPECT_EQ(rig.Pixel(200, 150), 29);
       }},
      {0, 600, 400, "F6",
       [&] {
         ++checks;
         EXPECT_EQ(shell.settings.theme, "beos");
         EXPECT_EQ(rig.Pixel(401, 100), kBackground);  // beos clears it
         EXPECT_EQ(rig.Pixel(51, 69), 15);
         mark();
       }},
      // F6 again redraws in the same style.
      {0, 600, 400, "F6",
       [&] {
         ++checks;
         EXPECT_EQ(shell.settings.theme, "beos");
         EXPECT_EQ(rig.Pixel(200, 150), 29);
       }},
      {0, 600, 400, "F7",
       [&] {
         ++checks;
         EXPECT_EQ(shell.settings.theme, "redmond");
         EXPECT_EQ(rig.Pixel(53, 53), 68);
         mark();
       }},
      // Other keys do nothing.
      {0, 600, 400, "A",
       [&] {
         ++checks;
         EXPECT_EQ(rig.Pixel(200, 150), 99);
       }},
      {0, 600, 400, "F8",
       [&] {
         ++checks;
         EXPECT_EQ(rig.Pixel(200, 150), 99);
         EXPECT_EQ(shell.settings.theme, "redmond");
       }},
  });
  EXPECT_EQ(checks, 7);
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->status, 0);
  // The menu bar and the background were not redrawn.
  EXPECT_EQ(rig.Pixel(200, 10), kMenu);
}

TEST(ShellMain, BootsOpensTheWindowAndEndsOnEscape) {
  ShellRig rig;
  bool checked = false;
  ScriptDesktop(*rig.machine, {{0, 600, 400, "", [&] {
                                  checked = true;
                                  EXPECT_EQ(rig.shell->window.title, "Welcome to Tarn 2.0!");
                                  EXPECT_EQ(rig.Pixel(50, 50), 0);
                                  EXPECT_EQ(rig.Pixel(401, 100), 0);
                                }}});
  const auto ending = rig.RunUntilEnd([&] { rig.shell->ShellMain(); });
  EXPECT_TRUE(checked);
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->status, 0);
  EXPECT_EQ(rig.log.back().text, "Text boot sequence finished");
}

}  // namespace
}  // namespace shell_testing
