/*
 * Checks the bytes of picture strings in both directions, capture from the screen and drawing onto
 * it, and the decoding of hex text into bytes. A picture string is five header bytes (depth, then
 * width and height, low byte first) followed by the pixels row by row. The picture tests set a
 * mode on a fresh DeviceMachine before anything else, then compare the string, single pixels or
 * the whole of video memory with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "library/device/device.h"
#include "platform/program_end.h"
#include "tests/device/device_fixture.h"

namespace {

using device_test::Bytes;
using device_test::DeviceMachine;

// The size includes the five header bytes: 10 x 14 pixels make 5 + 140 = 145 at one byte each and
// 5 + 280 = 285 at two.
struct LayoutCase {
  int16_t mode;
  size_t size;
  std::string header;
};

TEST(PictureString, DriverCaptureLayout) {
  for (const LayoutCase& c :
       {LayoutCase{0x101, 145, Bytes({8, 10, 0, 14, 0})}, LayoutCase{19, 145, Bytes({8, 10, 0, 14, 0})},
        LayoutCase{0x111, 285, Bytes({16, 10, 0, 14, 0})},
        LayoutCase{0x110, 285, Bytes({15, 10, 0, 14, 0})}}) {
    SCOPED_TRACE(c.mode);
    DeviceMachine m;
    rarido::SetGraphicsMode(m.lib, c.mode);
    // These are opposite corners of the captured rectangle. Both ends count, so it is 29 - 20 + 1
    // = 10 wide and 43 - 30 + 1 = 14 high, and the two pixels come first and last in the string.
    rarido::PutPixel(m.lib, 20, 30, 0x1234);
    rarido::PutPixel(m.lib, 29, 43, 0x0056);
    std::string picture;
    rarido::CapturePicture(m.lib, 20, 30, 29, 43, picture);
    ASSERT_EQ(picture.size(), c.size);
    EXPECT_EQ(picture.substr(0, 5), c.header);
    if (c.size == 145) {
      // One byte per pixel keeps only the low byte of 0x1234. The cast matters where char is
      // signed, since bytes from 0x80 up would compare as negative.
      EXPECT_EQ(static_cast<uint8_t>(picture[5]), 0x34);
      EXPECT_EQ(static_cast<uint8_t>(picture[144]), 0x56);
    } else {
      EXPECT_EQ(picture.substr(5, 2), Bytes({0x34, 0x12}));
      EXPECT_EQ(picture.substr(283, 2), Bytes({0x56, 0x00}));
    }
  }
}

TEST(PictureString, StandardCaptureLayout) {
  struct Case {
    std::vector<int16_t> colours;  // one row
    std::string expected;
  };
  // Two pixels share a byte, the left one in the high four bits. An odd count leaves the last low
  // half zero: 1, 2, 3 become 12 30.
  for (const Case& c : {Case{{1, 2, 3}, Bytes({4, 3, 0, 1, 0, 0x12, 0x30})},
                        Case{{15, 0, 9, 6}, Bytes({4, 4, 0, 1, 0, 0xF0, 0x96})},
                        Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                             Bytes({4, 11, 0, 1, 0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xB0})}}) {
    SCOPED_TRACE(c.colours.size());
    DeviceMachine m;
    rarido::SetGraphicsMode(m.lib, 18);
    // Column 100 is not a multiple of 8, so the row starts in the middle of a planar byte.
    for (size_t i = 0; i < c.colours.size(); ++i)
      rarido::PutPixel(m.lib, static_cast<int16_t>(100 + i), 7, c.colours[i]);
    std::string picture;
    rarido::CapturePicture(m.lib, 100, 7, static_cast<int16_t>(100 + c.colours.size() - 1), 7, picture);
    EXPECT_EQ(picture, c.expected);
  }
}

// Rows are not padded to whole bytes: 3 and 4 share a byte although they lie on different rows.
// Padding would give 12 30 45 60.
TEST(PictureString, StandardCaptureRunsOnAcrossRows) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 9);
  // 3 x 2: values 1 2 3 / 4 5 6 pack as 12 34 56.
  for (int16_t i = 0; i < 6; ++i)
    rarido::PutPixel(m.lib, static_cast<int16_t>(i % 3), static_cast<int16_t>(i / 3),
                     static_cast<int16_t>(i + 1));
  std::string picture;
  rarido::CapturePicture(m.lib, 0, 0, 2, 1, picture);
  EXPECT_EQ(picture, Bytes({4, 3, 0, 2, 0, 0x12, 0x34, 0x56}));
}

struct StandardDrawCase {
  const char* name;
  std::string picture;  // 4 x 1, drawn at (8, 2) over colour 6
  // Set directly in GraphicsState, so that values other than 0 and 1 can be tried.
  int16_t transparencyOn;
  int16_t transparentColour;
  std::vector<int16_t> expected;
};

std::ostream& operator<<(std::ostream& out, const StandardDrawCase& c) { return out << c.name; }

class StandardDraw : public testing::TestWithParam<StandardDrawCase> {};

TEST_P(StandardDraw, WritesThePlanarBlock) {
  const StandardDrawCase& c = GetParam();
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 18);
  m.lib.gs.monoForeColour = 14;
  m.lib.gs.monoBackColour = 2;
  // The filled box covers row 2, and no test picture contains colour 6, so reading 6 means the
  // pixel was left alone.
  rarido::DrawLine(m.lib, 0, 0, 20, 5, 6, "BF");
  m.lib.gs.transparencyOn = c.transparencyOn;
  m.lib.gs.transparentColour = c.transparentColour;
  rarido::DrawPicture(m.lib, 8, 2, c.picture);
  // The range takes in one neighbour on each side. Pixel 12 shares its planar byte with 8 to 11,
  // so a draw that wrote the whole byte would show here.
  for (int16_t x = 7; x <= 12; ++x) {
    int16_t value = -1;
    rarido::GetPixel(m.lib, x, 2, value);
    const int16_t expected = x >= 8 && x < 12 ? c.expected[static_cast<size_t>(x - 8)] : 6;
    EXPECT_EQ(value, expected) << x;
  }
}

// 1F 0A unpacks to 1, 15, 0, 10; with transparency at 1 and colour 0 transparent, the third pixel
// stays 6. A0 is 1010 in bits, so it alternates the fore colour 14 and the back colour 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardDraw,
    testing::Values(
        StandardDrawCase{"depth 4", Bytes({4, 4, 0, 1, 0, 0x1F, 0x0A}), 0, 0, {1, 15, 0, 10}},
        StandardDrawCase{
            "depth 8 takes the low 4 bits", Bytes({8, 4, 0, 1, 0, 0x13, 0xFF, 0, 7}), 0, 0, {3, 15, 0, 7}},
        StandardDrawCase{"depth 1 with the mono colours", Bytes({1, 4, 0, 1, 0, 0xA0}), 0, 0, {14, 2, 14, 2}},
        StandardDrawCase{
            "transparency keeps the screen", Bytes({4, 4, 0, 1, 0, 0x1F, 0x0A}), 1, 0, {1, 15, 6, 10}},
        StandardDrawCase{
            "transparency only when 1", Bytes({4, 4, 0, 1, 0, 0x1F, 0x0A}), 2, 0, {1, 15, 0, 10}},
        StandardDrawCase{
            "depth 16 is not drawn", Bytes({16, 4, 0, 1, 0, 1, 0, 2, 0, 3, 0, 4, 0}), 0, 0, {6, 6, 6, 6}}));

// Capture followed by draw at the same place leaves the screen as it was.
class CaptureThenDraw : public testing::TestWithParam<std::tuple<int16_t, int16_t>> {};

TEST_P(CaptureThenDraw, LeavesTheScreenUnchanged) {
  const auto [mode, transparency] = GetParam();
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, mode);
  for (int16_t y = 0; y < 40; ++y) {
    for (int16_t x = 0; x < 60; ++x) {
      // The pattern stays within the range of the depth. Values above 32767 turn negative in the
      // cast but keep their 16 bits.
      const int value = m.lib.gs.bitsPerPixel == 4   ? (x * 3 + y * 5) % 16
                        : m.lib.gs.bitsPerPixel == 8 ? (x * 7 + y * 11) % 256
                                                     : (x * 997 + y * 131) % 65536;
      rarido::PutPixel(m.lib, x, y, static_cast<int16_t>(value));
    }
  }
  // Copied before the capture and compared in full, so a stray write outside the rectangle, or by
  // the capture itself, also fails.
  const std::vector<uint8_t> before(m.video().VideoMemory().begin(), m.video().VideoMemory().end());
  // Skipping colour 0 must change nothing either, because the pixels left out already hold 0 on
  // the screen.
  rarido::SetTransparency(m.lib, transparency != 0 ? "ON" : "OFF", 0);
  std::string picture;
  rarido::CapturePicture(m.lib, 13, 7, 37, 26, picture);  // 25 x 20, an odd width
  rarido::DrawPicture(m.lib, 13, 7, picture);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), m.video().VideoMemory().begin()));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, CaptureThenDraw,
                         testing::Combine(testing::Values(int16_t{8}, int16_t{9}, int16_t{18}, int16_t{19},
                                                          int16_t{0x101}, int16_t{0x110}, int16_t{0x111},
                                                          int16_t{0x112}),
                                          testing::Values(int16_t{0}, int16_t{1})));

// The row of nines goes first so that bytes left over from an earlier string would show as 9 in
// the two missing pixels.
TEST(PictureString, MissingPixelsOfAShortStringDrawAsZero) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  rarido::DrawPicture(m.lib, 0, 0, Bytes({8, 4, 0, 1, 0, 9, 9, 9, 9}));
  rarido::DrawPicture(m.lib, 0, 1, Bytes({8, 4, 0, 1, 0, 5, 6}));
  EXPECT_EQ(m.ScreenPixel(0, 1), 5);
  EXPECT_EQ(m.ScreenPixel(1, 1), 6);
  EXPECT_EQ(m.ScreenPixel(2, 1), 0);
  EXPECT_EQ(m.ScreenPixel(3, 1), 0);
  // A string shorter than its header draws nothing.
  rarido::DrawPicture(m.lib, 0, 2, Bytes({8, 4, 0}));
  EXPECT_EQ(m.ScreenPixel(0, 2), 0);
}

// 300 x 200 pixels need 60005 bytes with the header. The caller's string must still be intact when
// the exception arrives.
TEST(PictureString, ACaptureLargerThanAnyStringEndsTheProgram) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 0x101);
  std::string picture = "kept";
  EXPECT_THROW(rarido::CapturePicture(m.lib, 0, 0, 299, 199, picture), rarido::platform::ProgramEnd);
  EXPECT_EQ(picture, "kept");
}

TEST(HexToBytes, DecodesDigitPairs) {
  struct Case {
    std::string hex;
    std::string bytes;
  };
  // Three digits give 1.5, so 2 bytes; five give 2.5, also 2, and the last digit is dropped. Where
  // rounding up leaves a digit alone, its byte comes out as a space, 0x20.
  for (const Case& c :
       {Case{"", ""}, Case{"00FF7f", Bytes({0, 0xFF, 0x7F})}, Case{"a0B1", Bytes({0xA0, 0xB1})},
        // odd lengths: half the length rounded halves to even
        Case{"123", Bytes({0x12, 0x20})}, Case{"12345", Bytes({0x12, 0x34})},
        Case{"1234567", Bytes({0x12, 0x34, 0x56, 0x20})},
        // a pair stops at its first non-digit
        Case{"1GG1", Bytes({0x01, 0x00})}}) {
    SCOPED_TRACE(c.hex);
    // Old contents must be replaced, even when the input is empty.
    std::string out = "old";
    rarido::HexToBytes(c.hex, out);
    EXPECT_EQ(out, c.bytes);
  }
  std::string out;
  // 567 digits give 283.5, rounded to 284: bytes 0 to 282 come from full pairs, and the lone B
  // becomes the space at 283.
  rarido::HexToBytes(std::string(566, 'A') + "B", out);
  ASSERT_EQ(out.size(), 284u);
  EXPECT_EQ(static_cast<uint8_t>(out[282]), 0xAA);
  EXPECT_EQ(out[283], ' ');
}

}  // namespace
