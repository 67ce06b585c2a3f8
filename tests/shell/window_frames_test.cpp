// Themed window frames at the pixel positions of their drawing steps, with
// and without a title, for unknown themes and for windows partly off the
// screen.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/shell/shell_rig.h"

namespace shell_testing {
namespace {

// Colour the screen is filled with before a frame is drawn. The tests expect no drawn pixel to
// have it, so a pixel that still reads 201 was left alone.
constexpr uint8_t kPoison = 201;
// Short form for the point tables, where P marks a pixel the frame must leave as it was.
constexpr int P = kPoison;

struct Point {
  int x, y, colour;
};

// Only the listed points are compared, so an edge is pinned by a point on each side of it, such as
// (79, 60) in the beos tab and (80, 60) beside it. titled is a number so that flags other than 0
// and 1 can be passed. name ends up in the test's name, so it must be unique and made of letters,
// digits and underscores.
struct FrameCase {
  const char* name;
  std::string theme;
  int16_t titled;
  std::vector<Point> points;
};

// The case by its name in failure messages and test names.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

// The window (50, 50)-(400, 200) with bgcolour 3 and the title "AE", 9
// pixels wide in the test font ('A' 4 columns, 'E' 3, both solid).
class ThemedFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(ThemedFrame, DrawsItsStepsAtTheirPixels) {
  const FrameCase& c = GetParam();
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  // PrepareScreen puts in the default settings, theme macos among them, so the case's theme has to
  // be set after it.
  rig.shell->settings.theme = c.theme;
  rig.shell->ThemedWindowFrame(50, 50, 400, 200, "AE", c.titled);
  for (const Point& p : c.points) {
    // EXPECT lets the loop go on, so one run reports each wrong pixel with its position.
    EXPECT_EQ(rig.Pixel(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
}

// Points a beos frame has with and without a title. The body's border lies 18 rows below the
// window's top, on row 50 + 18 = 68, so rows 50 to 67 are left to the single cases. The background
// box goes one pixel past the corner (400, 200), hence 3 at (401, 201) but P at (402, 100). The
// dark line on row 71 ends at x = 390, with colour 3 at 391.
const std::vector<Point> kBeosBody = {
    {401, 201, 3},  {402, 100, P},  {401, 100, 3}, {400, 100, 20}, {50, 100, 20},  {50, 200, 20},
    {100, 68, 20},  {51, 69, 15},   {398, 69, 15}, {399, 69, 8},   {51, 100, 15},  {51, 199, 8},
    {399, 199, 8},  {399, 100, 8},  {52, 100, 29}, {52, 70, 29},   {398, 198, 29}, {54, 197, 15},
    {396, 197, 15}, {397, 197, 15}, {397, 71, 15}, {53, 100, 8},   {53, 71, 8},    {54, 71, 8},
    {390, 71, 8},   {391, 71, 3},   {53, 197, 3},  {200, 150, 29},
};

// Takes the first list by value, so kBeosBody is copied and stays as it is for the next case.
std::vector<Point> Join(std::vector<Point> a, const std::vector<Point>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Only flag 1 gives a title, so flag 2 expects the bare strip. The macos shadow is shifted by one
// pixel, which leaves (401, 50) and (50, 201) at P. The macos title is centred on (50 + 400) / 2 =
// 225; half of its width, 4.5, goes to the even 4, where rounding up would start it at 220. The
// right stripes begin 3 pixels after it, at 221 + 9 + 3 = 233. Bold makes each redmond glyph one
// column wider: 'A' 5, 'E' 4.
INSTANTIATE_TEST_SUITE_P(
    Themes, ThemedFrame,
    testing::Values(
        FrameCase{"beos_titled", "beos", 1,
                  Join(kBeosBody,
                       {// The strip right of the tab shows the background.
                        {300, 60, 3},
                        {400, 67, 3},
                        {80, 50, 3},
                        {80, 60, 3},
                        // The tab: tw + 21 = 30 pixels from x = 50 to 79.
                        {50, 50, 20},
                        {50, 60, 20},
                        {51, 50, 20},
                        {79, 50, 20},
                        {79, 60, 20},
                        {79, 68, 20},
                        {51, 60, 88},
                        {51, 68, 88},
                        {50, 68, 20},
                        {52, 51, 88},
                        {78, 51, 88},
                        {78, 60, 84},
                        {78, 68, 84},
                        {77, 68, 87},
                        {60, 68, 87},
                        {60, 60, 87},
                        // The title at (60, 54): 'A' in columns 61-64, 'E' in 66-68.
                        {61, 54, 0},
                        {64, 66, 0},
                        {65, 60, 87},
                        {66, 54, 0},
                        {68, 66, 0},
                        {69, 60, 87},
                        {61, 53, 87},
                        {61, 67, 87}})},
        FrameCase{"beos_untitled", "beos", 0,
                  Join(kBeosBody,
                       {{60, 60, 3}, {50, 60, 3}, {50, 50, 3}, {50, 68, 20}, {51, 68, 20}, {60, 68, 20}})},
        FrameCase{"beos_title_flag_2_is_untitled", "beos", 2, {{60, 60, 3}, {60, 68, 20}}},
        FrameCase{"macos_titled",
                  "macos",
                  1,
                  {{50, 50, 0},
                   {400, 50, 0},
                   {50, 200, 0},
                   {400, 200, 0},
                   {400, 100, 0},
                   {401, 50, P},
                   {401, 51, 0},
                   {401, 201, 0},
                   {50, 201, P},
                   {51, 201, 0},
                   {402, 100, P},
                   {200, 150, 29},
                   {51, 68, 0},
                   {399, 68, 0},
                   {51, 51, 15},
                   {51, 66, 15},
                   {51, 67, 8},
                   {398, 51, 15},
                   {399, 51, 8},
                   {399, 66, 8},
                   {399, 67, 8},
                   // The close box.
                   {53, 53, 8},
                   {63, 53, 8},
                   {53, 63, 8},
                   {63, 63, 8},
                   {54, 54, 0},
                   {64, 64, 0},
                   {64, 60, 0},
                   {55, 55, 15},
                   {65, 65, 15},
                   {65, 60, 15},
                   {64, 53, 8},
                   {53, 64, 8},
                   {65, 54, 15},
                   {54, 65, 15},
                   {58, 58, 29},
                   // The title at 225 - nearest(4.5) = 221, y = 53.
                   {222, 53, 0},
                   {229, 65, 0},
                   {221, 53, 29},
                   {226, 60, 29},
                   {230, 60, 29},
                   // Stripes on rows 54 to 64: 233-396 right, 68-216 left.
                   {233, 54, 8},
                   {232, 54, 29},
                   {396, 54, 8},
                   {397, 54, 29},
                   {68, 64, 8},
                   {67, 64, 29},
                   {216, 64, 8},
                   {217, 64, 29},
                   {100, 55, 29},
                   {100, 66, 29},
                   {100, 52, 29},
                   {300, 58, 8}}},
        FrameCase{"macos_untitled",
                  "macos",
                  0,
                  {{50, 50, 0},
                   {401, 100, 0},
                   {51, 201, 0},
                   {51, 51, 29},
                   {100, 54, 29},
                   {51, 68, 29},
                   {58, 58, 29},
                   {222, 53, 29}}},
        FrameCase{"redmond_titled",
                  "redmond",
                  1,
                  {{401, 201, 3},
                   {401, 100, 3},
                   {402, 100, P},
                   {50, 200, 0},
                   {400, 200, 0},
                   {400, 50, 0},
                   {400, 199, 0},
                   {50, 50, 29},
                   {399, 50, 29},
                   {50, 199, 29},
                   {50, 51, 29},
                   {51, 51, 15},
                   {398, 51, 15},
                   {51, 198, 15},
                   {51, 199, 8},
                   {398, 199, 8},
                   {399, 51, 8},
                   {399, 199, 8},
                   {52, 52, 29},
                   {398, 198, 29},
                   {200, 150, 29},
                   {53, 53, 68},
                   {397, 70, 68},
                   {397, 71, 29},
                   {398, 53, 29},
                   {53, 71, 29},
                   // The bold title at (55, 55): 'A' in columns 56-60, 'E' in 62-65.
                   {56, 55, 15},
                   {60, 55, 15},
                   {61, 55, 68},
                   {62, 55, 15},
                   {65, 67, 15},
                   {66, 55, 68},
                   {55, 55, 68},
                   {56, 68, 68}}},
        FrameCase{
            "redmond_untitled", "redmond", 0, {{53, 53, 29}, {56, 55, 29}, {51, 51, 15}, {401, 201, 3}}}),
    [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// Theme names are matched exactly: capitals or a trailing blank make a name unknown, and then not
// even the background box may be painted.
TEST(ThemedFrame, AnUnknownThemeDrawsNothing) {
  for (const std::string theme : {"MACOS", "Beos", "", "redmond ", "windows"}) {
    SCOPED_TRACE("theme \"" + theme + "\"");
    ShellRig rig;
    rig.PrepareScreen(kPoison);
    // Taken after the fill, so the comparison shows only what ThemedWindowFrame changed, over the
    // whole screen instead of at chosen points.
    const rarido::platform::Frame before = rig.Snapshot();
    rig.shell->settings.theme = theme;
    rig.shell->ThemedWindowFrame(50, 50, 400, 200, "AE", 1);
    EXPECT_EQ(rig.Snapshot().indices, before.indices);
  }
}

// Windows hanging off the top left and the bottom right: what is on the
// screen is drawn, and nothing wraps onto other rows or pages.
TEST(ThemedFrame, AWindowPartlyOffTheScreenIsDrawnWhereItIsOnTheScreen) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Point> points;
  };
  struct ThemeCase {
    std::string theme;
    Case topLeft;
    Case bottomRight;
  };
  // The same points are checked with and without a title, so each must lie where both forms have
  // one colour. They keep the offsets of the cases above: the beos line of colour 15 is 19 rows
  // below the window's top, so it is on row 9 for a top of -10 and on row 419 for a top of 400.
  const std::vector<ThemeCase> cases = {
      {"beos",
       {-100, -10, 200, 100, {{0, 9, 15}, {198, 9, 15}, {200, 50, 20}, {0, 100, 20}}},
       {500, 400, 800, 600, {{500, 418, 20}, {501, 419, 15}, {639, 419, 15}, {501, 479, 15}}}},
      {"macos",
       {-100, -10, 200, 100, {{200, 0, 0}, {0, 100, 0}, {201, 0, 0}, {0, 101, 0}, {100, 50, 29}}},
       {500, 400, 800, 600, {{500, 400, 0}, {639, 400, 0}, {500, 479, 0}, {502, 402, 29}}}},
      {"redmond",
       {-100, -10, 200, 100, {{0, 100, 0}, {200, 100, 0}, {200, 0, 0}, {199, 0, 8}}},
       {500, 400, 800, 600, {{500, 400, 29}, {639, 400, 29}, {501, 401, 15}}}},
  };
  for (const ThemeCase& themeCase : cases) {
    for (int16_t titled : {0, 1}) {
      for (const Case* c : {&themeCase.topLeft, &themeCase.bottomRight}) {
        SCOPED_TRACE(themeCase.theme + (titled ? " titled at (" : " untitled at (") + std::to_string(c->x1) +
                     ", " + std::to_string(c->y1) + ")");
        // Each window gets a new rig, so pixels left by an earlier one can't count as drawn
        // outside this one.
        ShellRig rig;
        rig.PrepareScreen(kPoison);
        rig.shell->settings.theme = themeCase.theme;
        rig.shell->ThemedWindowFrame(static_cast<int16_t>(c->x1), static_cast<int16_t>(c->y1),
                                     static_cast<int16_t>(c->x2), static_cast<int16_t>(c->y2), "AE", titled);
        for (const Point& p : c->points) {
          EXPECT_EQ(rig.Pixel(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
        }
        const rarido::platform::Frame frame = rig.Snapshot();
        int outside = 0;
        for (int y = 0; y < frame.height; ++y) {
          for (int x = 0; x < frame.width; ++x) {
            // A frame may reach one pixel past x2 and y2, for the background box or the macos
            // shadow. The window (-100, -10)-(200, 100) may thus touch columns 0 to 201 and rows 0
            // to 101. A pixel meant for x = -1 that ran into the row before would land in column
            // 639 and be counted.
            const bool inWindow = x >= c->x1 && x <= c->x2 + 1 && y >= c->y1 && y <= c->y2 + 1;
            if (!inWindow && frame.indices[y * frame.width + x] != kPoison) ++outside;
          }
        }
        // Checked once as a total, since a stray fill would otherwise print a failure for
        // thousands of pixels.
        EXPECT_EQ(outside, 0) << "pixels drawn outside the window";
      }
    }
  }
}

}  // namespace
}  // namespace shell_testing
