// The 16-colour primitives on the four planes: pixels and the viewport,
// lines and outlines with and without style, filled boxes, block get and put
// of the planar buffer.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/graphics16.h"
#include "tests/platform/video_fixture.h"

namespace {

using rarido::platform::Graphics16;
using video_testing::VideoRig;

// Fixture for the planar tests. Googletest builds a new one for each test, so every test starts in
// mode 12h, 640 x 480 in 16 colours, with no pixels or viewport left over from another.
class Planar : public testing::Test {
 protected:
  Planar() { rig.SetBiosMode(0x12); }

  // The pixels of row y from x1 to x2 as a string of hex digits.
  std::string Row(int y, int x1, int x2) {
    std::string out;
    // Point gives -1 outside the viewport, and -1 & 0x0F is 15, so a clipped pixel would read as F
    // just like colour 15. Reset the viewport before calling Row.
    for (int x = x1; x <= x2; ++x) out += "0123456789ABCDEF"[screen().Point(x, y) & 0x0F];
    return out;
  }
  Graphics16& screen() { return rig.video.Primitives(); }
  VideoRig rig;
};

TEST_F(Planar, PixelsLiveInTheFourPlanes) {
  screen().SetPixel(9, 1, 5);  // 0101: planes 0 and 2
  const auto memory = rig.video.VideoMemory();
  // A row of 640 pixels takes 80 bytes per plane, so row 1 starts at byte 80 and pixel 9 falls in
  // the byte after it. The leftmost pixel is the top bit, so pixel 9 is 0x80 >> 1 = 0x40. The
  // planes lie 0x10000 bytes apart.
  const size_t offset = 80 + 1;
  EXPECT_EQ(memory[0 * 0x10000 + offset], 0x40);
  EXPECT_EQ(memory[1 * 0x10000 + offset], 0x00);
  EXPECT_EQ(memory[2 * 0x10000 + offset], 0x40);
  EXPECT_EQ(memory[3 * 0x10000 + offset], 0x00);
  EXPECT_EQ(screen().Point(9, 1), 5);
  // Colour 0 has to clear plane bits as well. The memory view taken before this write is expected
  // to show the change.
  screen().SetPixel(9, 1, 0);
  EXPECT_EQ(memory[2 * 0x10000 + offset], 0x00);
}

TEST_F(Planar, TheViewportClipsAndPointGivesMinusOneOutsideIt) {
  screen().SetViewport(110, 60, 100, 50);  // corners in any order
  screen().SetPixel(99, 55, 3);
  screen().SetPixel(100, 50, 3);
  screen().SetPixel(110, 60, 4);
  screen().SetPixel(111, 60, 4);
  EXPECT_EQ(screen().Point(99, 55), -1);
  EXPECT_EQ(screen().Point(100, 50), 3);
  EXPECT_EQ(screen().Point(110, 60), 4);
  EXPECT_EQ(screen().Point(111, 60), -1);
  // While the viewport is set, a read outside it gives -1 whatever the pixel holds. Only after the
  // reset can the test tell a clipped write from a clipped read.
  screen().ResetViewport();
  EXPECT_EQ(screen().Point(99, 55), 0) << "the pixel outside was not set";
  EXPECT_EQ(screen().Point(111, 60), 0);
  EXPECT_EQ(screen().Point(639, 479), 0);
  EXPECT_EQ(screen().Point(640, 0), -1);
  EXPECT_EQ(screen().Point(0, -1), -1);
}

TEST_F(Planar, AViewportOffTheScreenDrawsNothing) {
  // The viewport lies wholly to the right of the 640 columns, but its rows 10 to 20 exist. Row 15
  // would therefore show a mark at its right end if the viewport were pulled back onto the screen.
  screen().SetViewport(700, 10, 800, 20);
  screen().FilledBox(0, 0, 639, 479, 7);
  screen().Line(0, 15, 639, 15, 7, std::nullopt);
  screen().Clear();
  screen().ResetViewport();
  EXPECT_EQ(Row(15, 630, 639), "0000000000");
}

TEST_F(Planar, LinesWalkBresenhamFromEndToEnd) {
  screen().Line(0, 0, 10, 5, 12, std::nullopt);
  int count = 0;
  for (int y = 0; y <= 5; ++y) {
    for (int x = 0; x <= 10; ++x) count += screen().Point(x, y) == 12;
  }
  // The line is longer in x than in y, so it sets one pixel in each of the columns 0 to 10, which
  // makes 11.
  EXPECT_EQ(count, 11);
  EXPECT_EQ(screen().Point(0, 0), 12);
  EXPECT_EQ(screen().Point(10, 5), 12);
  // Walked backwards a line covers the same shape's end points.
  screen().Line(20, 7, 10, 2, 3, std::nullopt);
  EXPECT_EQ(screen().Point(20, 7), 3);
  EXPECT_EQ(screen().Point(10, 2), 3);
  // A line of length zero still sets its one pixel.
  screen().Line(300, 300, 300, 300, 6, std::nullopt);
  EXPECT_EQ(screen().Point(300, 300), 6);
}

struct StyleCase {
  uint16_t style;
  std::string row;  // 20 pixels from the start of the line
};

// Googletest uses this to name the failing parameter in its messages.
std::ostream& operator<<(std::ostream& out, const StyleCase& c) {
  return out << "style " << std::hex << c.style;
}

// Planar already derives from testing::Test, so only the parameter interface is added here.
class StyledLine : public Planar, public testing::WithParamInterface<StyleCase> {};

TEST_P(StyledLine, SetsThePixelsOfTheSetBitsMostSignificantFirst) {
  // Twenty pixels are longer than the 16-bit style, so pixel 16 uses bit 15 again. Style 8000h
  // therefore sets pixels 0 and 16, and 0001h sets only pixel 15.
  screen().Line(100, 40, 119, 40, 9, GetParam().style);
  EXPECT_EQ(Row(40, 100, 119), GetParam().row);
  // Drawn from right to left the pattern starts at the right.
  screen().Line(119, 41, 100, 41, 9, GetParam().style);
  std::string reversed(GetParam().row.rbegin(), GetParam().row.rend());
  EXPECT_EQ(Row(41, 100, 119), reversed);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, StyledLine,
    testing::Values(StyleCase{0xF0F0, "99990000999900009999"}, StyleCase{0x8000, "90000000000000009000"},
                    StyleCase{0x0001, "00000000000000090000"}, StyleCase{0xFFFF, "99999999999999999999"},
                    StyleCase{0x0000, "00000000000000000000"}, StyleCase{0xAAAA, "90909090909090909090"}));

TEST_F(Planar, StyledLinesOutsideTheViewportStillAdvanceTheStyle) {
  // Pixels 100 to 103 are clipped but use up the first four set bits. Pixels 104 to 107 then meet
  // clear bits, and colour appears only from 108. A style restarted at the viewport edge would
  // colour 104 to 107.
  screen().SetViewport(104, 0, 639, 479);
  screen().Line(100, 40, 119, 40, 9, 0xF0F0);
  screen().ResetViewport();
  EXPECT_EQ(Row(40, 100, 119), "00000000999900009999");
}

TEST_F(Planar, BoxOutlineLeavesTheInsideAlone) {
  // The filled area gives the inside a colour of its own, so an outline that also filled or
  // cleared it would show in row 15.
  screen().FilledBox(10, 10, 20, 20, 1);
  screen().Box(20, 20, 10, 10, 14, std::nullopt);
  EXPECT_EQ(Row(10, 9, 21), "0EEEEEEEEEEE0");
  EXPECT_EQ(Row(15, 9, 21), "0E111111111E0");
  EXPECT_EQ(Row(20, 9, 21), "0EEEEEEEEEEE0");
  EXPECT_EQ(Row(21, 9, 21), "0000000000000");
}

TEST_F(Planar, StyledBoxRunsThePatternAroundTheSides) {
  // A 4 x 3 box has 10 outline pixels: top (4), bottom (4), then the left and
  // right side between them (1 each). Style 1010 1010 1100 0000 sets the
  // pixels at walk positions 0, 2, 4, 6, 8 and 9.
  screen().Box(0, 0, 3, 2, 5, 0xAAC0);
  EXPECT_EQ(Row(0, 0, 3), "5050");
  // The bottom row matches the top because it is walked from left to right too: position 4 is x =
  // 0. Walked the other way it would read 0505.
  EXPECT_EQ(Row(2, 0, 3), "5050");
  EXPECT_EQ(Row(1, 0, 3), "5005");
}

TEST_F(Planar, DegenerateBoxesAreLinesAndPoints) {
  screen().Box(5, 5, 5, 5, 2, std::nullopt);
  EXPECT_EQ(Row(5, 4, 6), "020");
  screen().Box(10, 8, 14, 8, 3, std::nullopt);
  EXPECT_EQ(Row(8, 9, 15), "0333330");
  screen().Box(30, 8, 30, 12, 4, std::nullopt);
  for (int y = 8; y <= 12; ++y) EXPECT_EQ(screen().Point(30, y), 4);
}

TEST_F(Planar, FilledBoxAndClearStayInsideTheViewport) {
  // A background other than 0 makes the pixels set to 0 by Clear visible, as well as any drawn
  // beyond the viewport.
  screen().FilledBox(0, 0, 639, 479, 8);
  screen().SetViewport(10, 10, 19, 19);
  // Only columns 15 to 19 of this box are inside the viewport, which gives five pixels of colour 2
  // in row 15.
  screen().FilledBox(15, 15, 30, 30, 2);
  screen().ResetViewport();
  EXPECT_EQ(Row(15, 13, 21), "882222288");
  screen().SetViewport(10, 10, 19, 19);
  screen().Clear();
  screen().ResetViewport();
  EXPECT_EQ(Row(10, 9, 20), "800000000008");
  EXPECT_EQ(Row(20, 9, 20), "888888888888");
}

TEST_F(Planar, BlockGetOfThreePixels) {
  screen().SetPixel(50, 7, 1);
  screen().SetPixel(51, 7, 2);
  screen().SetPixel(52, 7, 3);
  // The FFFFh fill shows whether GetBlock writes the unused low bits of each plane byte as zero
  // instead of leaving them.
  std::vector<uint16_t> buffer(rarido::platform::PlanarBufferWords(3, 1), 0xFFFF);
  screen().GetBlock(50, 7, 52, 7, buffer);
  // Width 3, height 1, then planes 0..3 of one byte each: A0h, 60h, 00h, 00h.
  EXPECT_EQ(buffer, (std::vector<uint16_t>{3, 1, 0x60A0, 0x0000}));
}

TEST_F(Planar, BlockGetEnlargesASmallBufferAndReadsZeroOffTheScreen) {
  screen().SetPixel(639, 479, 15);
  std::vector<uint16_t> buffer;
  // Columns 640 and 641 are off the screen. The empty buffer must grow to two size words plus 2
  // rows x 4 planes x 1 byte, six words in all.
  screen().GetBlock(638, 478, 641, 479, buffer);
  ASSERT_EQ(buffer.size(), rarido::platform::PlanarBufferWords(4, 2));
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 2);
  // Row 1: pixel 1 is colour 15 in every plane, bit 6.
  for (size_t plane = 0; plane < 4; ++plane) {
    const size_t index = 4 + plane;  // row 1 starts at byte 4
    const uint16_t word = buffer[2 + index / 2];
    EXPECT_EQ((index & 1) ? word >> 8 : word & 0xFF, 0x40) << "plane " << plane;
  }
  // This block is 4097 pixels wide and is refused, while the 4096 of the last call are accepted.
  // The one between has 65536 rows, one more than a 16-bit size word can hold.
  EXPECT_THROW(screen().GetBlock(0, 0, 4096, 1, buffer), std::invalid_argument);
  EXPECT_THROW(screen().GetBlock(0, -32768, 0, 32767, buffer), std::invalid_argument);
  EXPECT_NO_THROW(screen().GetBlock(0, 0, 4095, 0, buffer));
}

TEST_F(Planar, BlockPutReplacesColourZeroIncludedAndRoundTrips) {
  // A 13 x 5 pattern of every colour, taken and put elsewhere over a filled
  // area.
  for (int y = 0; y < 5; ++y) {
    // Within a row the 13 colours all differ, because 3 has no common factor with 16.
    for (int x = 0; x < 13; ++x) screen().SetPixel(100 + x, 200 + y, (x * 3 + y * 5) % 16);
  }
  std::vector<uint16_t> buffer(rarido::platform::PlanarBufferWords(13, 5));
  screen().GetBlock(100, 200, 112, 204, buffer);
  screen().FilledBox(300, 300, 330, 330, 11);
  // The source starts at bit 4 of a byte (100 % 8) and the target at bit 5 (301 % 8), so the put
  // has to shift the data. Over colour 11, a skipped pixel of colour 0 would show.
  screen().PutBlock(301, 302, buffer);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x) {
      ASSERT_EQ(screen().Point(301 + x, 302 + y), (x * 3 + y * 5) % 16) << x << ", " << y;
    }
  }
  EXPECT_EQ(screen().Point(300, 302), 11);
  // Thirteen pixels take two bytes per plane, with three bits spare. Column 314 is the first one
  // those bits would reach.
  EXPECT_EQ(screen().Point(314, 302), 11) << "the padding bits of the last byte are not drawn";
  EXPECT_EQ(screen().Point(301, 307), 11);
}

TEST_F(Planar, BlockPutIsClippedToTheViewport) {
  // The vector starts as zeros, so planes 2 and 3 stay empty.
  std::vector<uint16_t> buffer(rarido::platform::PlanarBufferWords(8, 1));
  buffer[0] = 8;
  buffer[1] = 1;
  buffer[2] = 0xFFFF;  // planes 0 and 1 all set: colour 3
  screen().SetViewport(0, 0, 103, 479);
  screen().PutBlock(100, 0, buffer);
  screen().ResetViewport();
  EXPECT_EQ(Row(0, 99, 108), "0333300000");
  // With the viewport reset, the screen edge does the clipping: four of the eight pixels fit.
  screen().PutBlock(636, 479, buffer);
  EXPECT_EQ(Row(479, 635, 639), "03333");
}

TEST_F(Planar, BlockPutRejectsABufferShorterThanItsSize) {
  EXPECT_THROW(screen().PutBlock(0, 0, std::vector<uint16_t>{}), std::invalid_argument);
  // A 16 x 2 block needs 2 rows x 4 planes x 2 bytes, which is 8 words, plus 2 for the size. Six
  // are given.
  EXPECT_THROW(screen().PutBlock(0, 0, std::vector<uint16_t>{16, 2, 0, 0, 0, 0}), std::invalid_argument);
  // An empty block needs only its two size words.
  EXPECT_NO_THROW(screen().PutBlock(0, 0, std::vector<uint16_t>{0, 0}));
}

TEST(PlanarOutsidePlanarModes, PrimitivesDoNothing) {
  VideoRig rig;
  rig.SetBiosMode(0x13);
  auto& screen = rig.video.Primitives();
  screen.FilledBox(0, 0, 100, 100, 5);
  screen.SetPixel(1, 1, 5);
  EXPECT_EQ(screen.Point(1, 1), -1);
  const auto memory = rig.video.VideoMemory();
  // The range covers the four planes of 0x10000 bytes each, so a write into any of them would be
  // found.
  EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + 0x40000, [](uint8_t b) { return b == 0; }));
}

}  // namespace
