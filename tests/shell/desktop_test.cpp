// The desktop: the bevelled menu bar with its titles and the centred version
// text, and the background below it.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/shell/shell_rig.h"

namespace shell_testing {
namespace {

constexpr uint8_t kPoison = 201;

struct Point {
  int x, y, colour;
};

struct DesktopCase {
  const char* name;
  int16_t width;  // screenresx; the screen is 640 x 480
  std::vector<Point> points;
};

// The case by its name in failure messages and test names.
void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.name; }

class Desktop : public testing::TestWithParam<DesktopCase> {};

TEST_P(Desktop, PaintsTheMenuBarAndTheBackground) {
  const DesktopCase& c = GetParam();
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  rig.shell->settings.menucolour = 7;
  rig.shell->settings.bgcolour = 3;
  rig.shell->settings.screenresx = c.width;
  rig.shell->settings.screenresy = 480;
  rig.shell->DrawDesktop();
  for (const Point& p : c.points) {
    EXPECT_EQ(rig.Pixel(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
}

// The version text is 71 pixels wide in the test font and starts with a
// 3-column 'T'.
INSTANTIATE_TEST_SUITE_P(
    Widths, Desktop,
    testing::Values(
        DesktopCase{"w640",
                    640,
                    {// Bevel: white top and left, grey row 17 and right column, black row 18.
                     {0, 0, 15},
                     {638, 0, 15},
                     {639, 0, 8},
                     {0, 1, 15},
                     {0, 16, 15},
                     {0, 17, 8},
                     {1, 1, 7},
                     {100, 0, 15},
                     {100, 16, 7},
                     {638, 16, 7},
                     {100, 17, 8},
                     {639, 17, 8},
                     {639, 16, 8},
                     {100, 18, 0},
                     {639, 18, 0},
                     {0, 18, 0},
                     {100, 19, 3},
                     {0, 19, 3},
                     {639, 479, 3},
                     // "Files" bold from x = 3: 'F' in columns 4-8; "System" from 35: 'S' in 36-38.
                     {3, 2, 7},
                     {4, 2, 0},
                     {8, 2, 0},
                     {8, 14, 0},
                     {9, 2, 7},
                     {4, 15, 7},
                     {35, 2, 7},
                     {36, 2, 0},
                     {38, 14, 0},
                     // Centred on 320: 320 - 35.5 = 284.5 goes to 284.
                     {284, 2, 7},
                     {285, 2, 4},
                     {287, 14, 4},
                     {288, 2, 7}}},
        DesktopCase{"w643_centre_322", 643, {{286, 2, 7}, {287, 2, 4}}},
        // Wider than the screen: what lies beyond it is left out, nothing
        // wraps onto the next rows.
        DesktopCase{"w1000",
                    1000,
                    {{639, 0, 15},
                     {100, 1, 7},
                     {359, 5, 7},
                     {639, 17, 8},
                     {639, 18, 0},
                     {639, 479, 3},
                     {464, 2, 7},
                     {465, 2, 4}}}),
    [](const testing::TestParamInfo<DesktopCase>& info) { return std::string(info.param.name); });

TEST(Desktop, TheBarIsToldFromTheBackgroundByItsBevelAlone) {
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  rig.shell->settings = {5, 5, 640, 480, "macos"};
  rig.shell->DrawDesktop();
  EXPECT_EQ(rig.Pixel(300, 16), 5);
  EXPECT_EQ(rig.Pixel(300, 17), 8);
  EXPECT_EQ(rig.Pixel(300, 18), 0);
  EXPECT_EQ(rig.Pixel(300, 19), 5);
}

}  // namespace
}  // namespace shell_testing
