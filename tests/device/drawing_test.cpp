/*
 * Draws through the device library on a DeviceMachine and reads the screen or the library state
 * back. A table of line cases compares complete sets of coloured pixels in an 8-bit and a 16-bit
 * driver mode. The other tests cover a standard mode, calls made before a mode is set, and the
 * transparency and line style switches. Each test builds its own machine, because a switch stays
 * set in m.lib from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "library/device/device.h"
#include "tests/device/device_fixture.h"

namespace {

using device_test::DeviceMachine;
using Points = std::set<std::pair<int, int>>;

// The pixels of colour in the area 0..39 x 0..29 of a driver-mode screen.
Points PixelsOf(DeviceMachine& m, uint16_t colour) {
  // A set makes the comparison independent of drawing order. Pixels in another colour or outside
  // the area go unnoticed, so cases must keep their coordinates inside it.
  Points points;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (m.ScreenPixel(x, y) == colour) points.insert({x, y});
    }
  }
  return points;
}

// Both ends of a range are included: {8, 11} gives the pixels 8, 9, 10 and 11 of row y.
Points Row(int y, std::initializer_list<std::pair<int, int>> ranges) {
  Points points;
  for (auto [from, to] : ranges) {
    for (int x = from; x <= to; ++x) points.insert({x, y});
  }
  return points;
}

// The size counts pixels, so Square(5, 5, 6) covers 5..10 both ways, the box with corners (5,5)
// and (10,10).
Points Square(int left, int top, int size) {
  Points points;
  for (int y = top; y < top + size; ++y) {
    for (int x = left; x < left + size; ++x) points.insert({x, y});
  }
  return points;
}

struct LineCase {
  const char* name;
  int16_t x1, y1, x2, y2;
  std::string kind;
  int16_t styleOn, pattern;
  Points expected;
};

// Googletest prints the parameter of a failed case through this operator; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

class DriverLines : public testing::TestWithParam<std::tuple<int16_t, LineCase>> {};

TEST_P(DriverLines, SetExactlyThesePixels) {
  const LineCase& c = std::get<1>(GetParam());
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, std::get<0>(GetParam()));
  rarido::SetLineStyle(m.lib, c.styleOn != 0 ? "ON" : "OFF", c.pattern);
  rarido::DrawLine(m.lib, c.x1, c.y1, c.x2, c.y2, 6, c.kind);
  EXPECT_EQ(PixelsOf(m, 6), c.expected);
}

const LineCase kLineCases[] = {
    {"line (0,0)-(10,5)",
     0,
     0,
     10,
     5,
     "",
     0,
     0,
     {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 4}, {8, 4}, {9, 4}, {10, 5}}},
    {"line (10,5)-(0,0) walks from its first end",
     10,
     5,
     0,
     0,
     "",
     0,
     0,
     {{10, 5}, {9, 5}, {8, 4}, {7, 3}, {6, 3}, {5, 3}, {4, 2}, {3, 1}, {2, 1}, {1, 1}, {0, 0}}},
    {"steep line (0,0)-(2,5)", 0, 0, 2, 5, "", 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {"diagonal (3,3)-(0,0)", 3, 3, 0, 0, "", 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    {"vertical (4,6)-(4,2)", 4, 6, 4, 2, "", 0, 0, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}},
    {"style F0F0h on 20 pixels", 0, 0, 19, 0, "", 1, static_cast<int16_t>(0xF0F0),
     Row(0, {{0, 3}, {8, 11}, {16, 19}})},
    {"style 8000h repeats every 16 pixels",
     0,
     1,
     0,
     20,
     "",
     1,
     static_cast<int16_t>(0x8000),
     {{0, 1}, {0, 17}}},
    {"a point ignores the style", 3, 7, 3, 7, "", 1, 0x7FFF, {{3, 7}}},
    {"kind bf", 2, 3, 4, 5, "bf", 0, 0, Square(2, 3, 3)},
    {"kind BF with reversed corners", 10, 10, 5, 5, "BF", 0, 0, Square(5, 5, 6)},
    {"kind b",
     2,
     3,
     5,
     6,
     "b",
     0,
     0,
     {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {2, 4}, {2, 5}, {5, 4}, {5, 5}}},
    {"kind B is never styled",
     5,
     6,
     2,
     3,
     "B",
     1,
     0,
     {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {2, 4}, {2, 5}, {5, 4}, {5, 5}}},
    {"kind blank draws nothing", 0, 0, 10, 5, " ", 0, 0, {}},
    {"kind X draws nothing", 0, 0, 10, 5, "X", 0, 0, {}},
    {"kind BF with blank draws nothing", 0, 0, 10, 5, "BF ", 0, 0, {}},
};

// Combine pairs each mode with each line case, so the expected pixels must not depend on the pixel
// size.
INSTANTIATE_TEST_SUITE_P(EightAndSixteenBits, DriverLines,
                         testing::Combine(testing::Values(int16_t{19}, int16_t{0x111}),
                                          testing::ValuesIn(kLineCases)));

TEST(Drawing, StandardModeUsesThePlatformPrimitives) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 18);
  rarido::SetLineStyle(m.lib, "ON", static_cast<int16_t>(0xF0F0));
  rarido::DrawLine(m.lib, 0, 0, 19, 0, 3, "");
  rarido::DrawLine(m.lib, 0, 10, 19, 12, 4, "BF");  // never styled
  // Unlike a B box in a driver mode, this frame follows the style, so its top edge is checked with
  // the same mask as the plain line.
  rarido::DrawLine(m.lib, 0, 20, 19, 25, 5, "B");
  auto pixel = [&](int16_t x, int16_t y) {
    // Starts at -1 so that a GetPixel that stores nothing cannot pass for background colour 0.
    int16_t value = -1;
    rarido::GetPixel(m.lib, x, y, value);
    return value;
  };
  for (int16_t x = 0; x < 20; ++x) {
    SCOPED_TRACE(x);
    // At x 4 the mask is 0x0800, a bit F0F0h lacks, so the background stays; at x 16 it is 0x8000
    // again.
    const bool styled = (0xF0F0 & (0x8000 >> (x % 16))) != 0;
    EXPECT_EQ(pixel(x, 0), styled ? 3 : 0);
    EXPECT_EQ(pixel(x, 11), 4);
    EXPECT_EQ(pixel(x, 20), styled ? 5 : 0);
  }
  rarido::PutPixel(m.lib, 30, 30, 9);
  EXPECT_EQ(pixel(30, 30), 9);
}

TEST(Drawing, NothingHappensBeforeAMode) {
  DeviceMachine m;
  // This must be a copy: the calls below would otherwise change both sides of the final
  // comparison.
  std::vector<uint8_t> before(m.video().VideoMemory().begin(), m.video().VideoMemory().end());
  rarido::PutPixel(m.lib, 1, 1, 5);
  rarido::DrawLine(m.lib, 0, 0, 10, 10, 5, "BF");
  rarido::DrawLine(m.lib, 0, 0, 10, 10, 5, "");
  int16_t result = 1234;
  rarido::GetPixel(m.lib, 1, 1, result);
  EXPECT_EQ(result, 1234);
  std::string picture = "unchanged";
  rarido::CapturePicture(m.lib, 0, 0, 3, 3, picture);
  EXPECT_EQ(picture, "unchanged");
  rarido::DrawPicture(m.lib, 0, 0, rarido::PictureHeader(8, 1, 1) + "\x05");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), m.video().VideoMemory().begin()));
}

TEST(Drawing, TransparencyDoesNotApplyToPixelsAndLines) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  rarido::SetTransparency(m.lib, "ON", 5);
  rarido::PutPixel(m.lib, 1, 1, 5);
  rarido::DrawLine(m.lib, 0, 3, 4, 3, 5, "");
  rarido::DrawLine(m.lib, 0, 5, 4, 6, 5, "BF");
  EXPECT_EQ(m.ScreenPixel(1, 1), 5);
  EXPECT_EQ(m.ScreenPixel(4, 3), 5);
  EXPECT_EQ(m.ScreenPixel(2, 6), 5);
}

struct SwitchCase {
  std::string word;
  bool transparencyChanges;
  bool lineStyleChanges;
};

// Both setters ignore upper and lower case, but only SetLineStyle accepts blanks around the word.
// An unrecognised word leaves the flag and the value untouched.
TEST(Drawing, SwitchWords) {
  for (const SwitchCase& c :
       {SwitchCase{"ON", true, true}, SwitchCase{"on", true, true}, SwitchCase{"oN", true, true},
        SwitchCase{" ON", false, true}, SwitchCase{" ON ", false, true}, SwitchCase{"ON  ", false, true},
        SwitchCase{"O N", false, false}, SwitchCase{"", false, false}, SwitchCase{"ONE", false, false}}) {
    SCOPED_TRACE("\"" + c.word + "\"");
    DeviceMachine m;
    rarido::SetTransparency(m.lib, c.word, 7);
    EXPECT_EQ(m.lib.gs.transparencyOn, c.transparencyChanges ? 1 : 0);
    EXPECT_EQ(m.lib.gs.transparentColour, c.transparencyChanges ? 7 : 0);
    rarido::SetLineStyle(m.lib, c.word, 0x1234);
    EXPECT_EQ(m.lib.lineStyleOn, c.lineStyleChanges ? 1 : 0);
    EXPECT_EQ(m.lib.lineStylePattern, c.lineStyleChanges ? 0x1234 : 0);
  }
  DeviceMachine m;
  rarido::SetTransparency(m.lib, "ON", 7);
  // The leading blank makes this word unknown to SetTransparency, so the switch stays on.
  rarido::SetTransparency(m.lib, " OFF", 0);
  EXPECT_EQ(m.lib.gs.transparencyOn, 1);
  rarido::SetTransparency(m.lib, "off", 0);
  EXPECT_EQ(m.lib.gs.transparencyOn, 0);
  EXPECT_EQ(m.lib.gs.transparentColour, 7);  // OFF keeps the colour
  rarido::SetLineStyle(m.lib, "ON", 1);
  // Here the blanks are accepted, and the pattern stays 1 although 0 is passed.
  rarido::SetLineStyle(m.lib, "  off ", 0);
  EXPECT_EQ(m.lib.lineStyleOn, 0);
  EXPECT_EQ(m.lib.lineStylePattern, 1);
}

// Both switches are set before the mode, so the setup done by SetGraphicsMode must not clear them.
TEST(Drawing, SwitchesSurviveAModeSwitch) {
  DeviceMachine m;
  rarido::SetTransparency(m.lib, "ON", 3);
  rarido::SetLineStyle(m.lib, "ON", 0x00FF);
  rarido::SetGraphicsMode(m.lib, 19);
  EXPECT_EQ(m.lib.gs.transparencyOn, 1);
  EXPECT_EQ(m.lib.lineStyleOn, 1);
}

}  // namespace
