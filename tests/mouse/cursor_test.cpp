/*
 * Checks how the mouse cursor is loaded, drawn, moved and removed, by driving an emulated mouse
 * and reading back screen pixels and library fields. A mode switch has to come first, since it
 * loads the arrow in the screen's pixel format. ON then draws the cursor at the pointer, CTRL
 * redraws it after the pointer has moved, and OFF puts the screen back. Shape files are built byte
 * by byte in memory and written to the test drive. The cursor state lives in the library object,
 * and each test gets a new one.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/mouse/mouse.h"
#include "platform/video.h"
#include "tests/mouse/mouse_fixture.h"

namespace {

// The built-in arrow: O outline, W fill, dot transparent.
constexpr std::array<const char*, 14> kArrow = {
    "OO........", "OWO.......", "OWWO......", "OWWWO.....", "OWWWWO....", "OWWWWWO...", "OWWWWWWO..",
    "OWWWWWWWO.", "OWWWWWWWWO", "OWWWWWOOOO", "OWOOWWO...", "OO..OWWO..", "....OWWO..", ".....OO...",
};

// Colours are in the pixel format of the mode: palette indexes on paletted screens, packed values
// on the others. Values above 7FFFh need the cast, as braces don't allow a constant that int16_t
// can't hold; FFDFh becomes -33.
struct ModeCase {
  const char* label;
  int16_t mode;
  int depth;  // of the arrow picture
  int16_t outline;
  int16_t fill;
  int16_t paper;  // a screen colour for the tests
  int16_t ink;
};
// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }

const ModeCase kModes[] = {
    {"Mode19", 19, 8, 8, 15, 6, 3},
    {"Vesa8Bit", 0x101, 8, 8, 15, 6, 3},
    {"Vesa15Bit", 0x110, 15, 0x294A, 0x7FFF, 0x1234, 0x0421},
    {"Vesa16Bit", 0x111, 16, 0x528A, static_cast<int16_t>(0xFFDF), 0x1234, static_cast<int16_t>(0x8410)},
    {"Mode12h", 18, 8, 8, 15, 6, 3},
};

int16_t ArrowPixel(const ModeCase& c, int x, int y) {
  // The row comes first, because each string is one line of the arrow. Callers must stay within 10
  // by 14.
  switch (kArrow[y][x]) {
    case 'O':
      return c.outline;
    case 'W':
      return c.fill;
    default:
      return 0;
  }
}

class CursorInMode : public ::testing::TestWithParam<ModeCase> {
 protected:
  // Setting the mode here means each test body starts with the arrow already loaded.
  void SetUp() override { rarido::SetGraphicsMode(m.lib, GetParam().mode); }
  // A screen that is not plain: stripes of paper, ink and colour 0.
  void PaintStripes(int x1, int y1, int x2, int y2) {
    // Colour 0 is among the stripes because it is also the cursor's transparent colour: background
    // pixels of that value must be saved and restored like the others. Row y takes colour y % 3,
    // so rows 50, 51 and 52 get colour 0, paper and ink.
    const int16_t colours[3] = {GetParam().paper, GetParam().ink, 0};
    for (int y = y1; y <= y2; ++y)
      rarido::DrawLine(m.lib, static_cast<int16_t>(x1), static_cast<int16_t>(y), static_cast<int16_t>(x2),
                       static_cast<int16_t>(y), colours[y % 3], "BF");
  }
  mouse_tests::MouseLibrary m;
};

TEST_P(CursorInMode, ModeSwitchLoadsTheArrowForTheScreenDepth) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(m.lib.cursorWidth, 10);
  EXPECT_EQ(m.lib.cursorHeight, 14);
  EXPECT_EQ(m.lib.cursorTransparent, 0);
  // This stays 8 in all modes, even where the picture itself is 15 or 16 bits deep.
  EXPECT_EQ(m.lib.cursorDepth, 8);
  std::string expected = rarido::PictureHeader(c.depth, 10, 14);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 10; ++x) {
      // The unsigned type keeps the shift below free of sign bits for values such as FFDFh.
      const auto pixel = static_cast<uint16_t>(ArrowPixel(c, x, y));
      expected.push_back(static_cast<char>(pixel & 0xFF));
      // Depths above 8 take two bytes a pixel, low byte first: 294Ah is stored as 4Ah, 29h. That
      // includes depth 15.
      if (c.depth > 8) expected.push_back(static_cast<char>(pixel >> 8));
    }
  }
  EXPECT_EQ(m.lib.cursorImage, expected);
}

// Transparent pixels leave the screen; outline and fill cover it, colour 0
// included.
TEST_P(CursorInMode, OnDrawsTheArrowOverTheScreen) {
  const ModeCase& c = GetParam();
  PaintStripes(40, 50, 70, 80);
  // Both corners are included, giving 10 by 14 pixels in row order, which is why the check below
  // reads element y * 10 + x. It must be taken before ON covers the area.
  const std::vector<int16_t> under = m.Pixels(50, 60, 59, 73);
  m.Machine().mouse().MoveTo(50, 60);
  // The last two values returned are the pointer position.
  EXPECT_EQ(m.Command("ON", -1, -1, -1), (std::vector<int16_t>{0, 50, 60}));
  EXPECT_EQ(m.lib.cursorVisible, 1);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 10; ++x) {
      const int16_t expected = kArrow[y][x] == '.' ? under[y * 10 + x] : ArrowPixel(c, x, y);
      ASSERT_EQ(m.Pixel(50 + x, 60 + y), expected) << "arrow pixel (" << x << ", " << y << ")";
    }
  }
}

// The cursor is shown, moved about (overlapping its old place and not),
// hidden: the screen is as it was, and at each step the arrow stood where the
// pointer was.
TEST_P(CursorInMode, OnMovesAndOffLeaveTheScreenAsItWas) {
  const ModeCase& c = GetParam();
  PaintStripes(0, 0, 120, 100);
  const std::vector<int16_t> before = m.Pixels(0, 0, 120, 100);
  // Stands for a program's own transparency setting. Drawing the cursor must not leave a different
  // one behind, so it is checked after each step.
  rarido::SetTransparency(m.lib, "ON", 5);

  m.Machine().mouse().MoveTo(20, 20);
  m.Command("ON");
  // The first move overlaps the arrow's old place, the second stays put, the third is clear of it,
  // the fourth overlaps again and the fifth goes to the screen corner. Even the last arrow,
  // reaching (109, 93), lies inside the area compared at the end.
  const int moves[][2] = {{23, 25}, {23, 25}, {60, 40}, {55, 45}, {0, 0}, {100, 80}};
  for (const auto& move : moves) {
    SCOPED_TRACE(::testing::Message() << "pointer at (" << move[0] << ", " << move[1] << ")");
    m.Machine().mouse().MoveTo(move[0], move[1]);
    m.Command("CTRL");
    // After the first move this pixel, (24, 26), also lies in the old arrow's area. Putting the
    // old background back after drawing the new arrow would wipe it out.
    EXPECT_EQ(m.Pixel(move[0] + 1, move[1] + 1), c.fill);
    EXPECT_EQ(m.Pixel(move[0] + 1, move[1]), c.outline);
    EXPECT_EQ(m.lib.gs.transparencyOn, 1);
    EXPECT_EQ(m.lib.gs.transparentColour, 5);
  }
  m.Command("OFF");

  EXPECT_EQ(m.lib.cursorVisible, 0);
  EXPECT_TRUE(m.lib.cursorBackground.empty());
  EXPECT_EQ(m.lib.gs.transparencyOn, 1);
  EXPECT_EQ(m.lib.gs.transparentColour, 5);
  // A background saved with part of the old arrow still in it would leave traces here.
  EXPECT_EQ(m.Pixels(0, 0, 120, 100), before);
}

// The label becomes the end of the test name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Modes, CursorInMode, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SetMouseCursor, NormalInAnyCaseIsTheArrow) {
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, 19);
  const std::string arrow = m.lib.cursorImage;
  // Emptied so that the comparison can succeed only if the call loads the arrow again.
  m.lib.cursorImage.clear();
  rarido::SetMouseCursor(m.lib, "normal");
  EXPECT_EQ(m.lib.cursorImage, arrow);
}

// A cursor file: 11 unread bytes, width, height, 2 unread bytes, the
// transparent colour (little-endian), the depth, then the pixels.
std::string CursorFile(int width, int height, uint16_t transparent, int depth, size_t pixelBytes) {
  std::string bytes(11, 'x');
  // With the 11 bytes before, these make a header of 18 bytes, so pixels start at offset 18. The
  // low byte of the transparent colour goes first: F81Fh is written as 1Fh, F8h.
  bytes += {static_cast<char>(width),
            static_cast<char>(height),
            'x',
            'x',
            static_cast<char>(transparent & 0xFF),
            static_cast<char>(transparent >> 8),
            static_cast<char>(depth)};
  // Values run from 1 to 200 and repeat, so pixels read from a wrong offset would differ from
  // those expected.
  for (size_t i = 0; i < pixelBytes; ++i) bytes.push_back(static_cast<char>(1 + i % 200));
  return bytes;
}

// transparent and depth count only when loads is true; otherwise the arrow's values are expected.
// fileRemains is false for the empty file as well as the missing one: after the attempt to load
// it, an empty file is gone from the drive.
struct CursorFileCase {
  const char* label;
  std::optional<std::string> file;  // nullopt: no such file
  bool loads;
  int16_t transparent;
  int16_t depth;
  bool fileRemains;
};
void PrintTo(const CursorFileCase& c, std::ostream* os) { *os << c.label; }

class CursorFileLoad : public ::testing::TestWithParam<CursorFileCase> {};

TEST_P(CursorFileLoad, LoadsGoodFilesAndKeepsTheShapeOtherwise) {
  const CursorFileCase& c = GetParam();
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, 0x111);
  if (c.file) m.test.drive.WriteFile("HAND.CUR", *c.file);
  const std::string arrow = m.lib.cursorImage;

  // Lower case on purpose: the file on the drive is named in capitals.
  rarido::SetMouseCursor(m.lib, "hand.cur");

  EXPECT_EQ(m.test.drive.Exists("HAND.CUR"), c.fileRemains);
  // A refused file must leave the picture and its four describing fields together as they were,
  // since a new size with the old picture would not match.
  if (!c.loads) {
    EXPECT_EQ(m.lib.cursorImage, arrow);
    EXPECT_EQ(m.lib.cursorWidth, 10);
    EXPECT_EQ(m.lib.cursorHeight, 14);
    EXPECT_EQ(m.lib.cursorTransparent, 0);
    EXPECT_EQ(m.lib.cursorDepth, 8);
    return;
  }
  // char may be signed, so the cast is needed to read sizes above 127 correctly.
  const int width = static_cast<uint8_t>((*c.file)[11]);
  const int height = static_cast<uint8_t>((*c.file)[12]);
  const size_t pixelBytes = static_cast<size_t>(width) * height * (c.depth == 8 ? 1 : 2);
  EXPECT_EQ(m.lib.cursorWidth, width);
  EXPECT_EQ(m.lib.cursorHeight, height);
  EXPECT_EQ(m.lib.cursorTransparent, c.transparent);
  EXPECT_EQ(m.lib.cursorDepth, c.depth);
  // Offset 18 skips the file header, which PictureHeader's bytes replace. Cutting to pixelBytes
  // drops what trails: a 3 by 2 picture of depth 8 keeps 6 of its 20 bytes.
  EXPECT_EQ(m.lib.cursorImage,
            rarido::PictureHeader(c.depth, width, height) + c.file->substr(18, pixelBytes));
}

// The short files miss by one byte: 17 of 18 header bytes, 5 of 6 pixel bytes. The 255 by 255 case
// has all its 130050 pixel bytes, so it is refused for its size and not for missing data.
INSTANTIATE_TEST_SUITE_P(
    Files, CursorFileLoad,
    ::testing::Values(
        CursorFileCase{"EightBit", CursorFile(3, 2, 7, 8, 6), true, 7, 8, true},
        CursorFileCase{"SixteenBit", CursorFile(2, 3, 0xF81F, 16, 12), true, static_cast<int16_t>(0xF81F), 16,
                       true},
        CursorFileCase{"OtherDepthTwoBytesAPixel", CursorFile(2, 2, 0, 15, 8), true, 0, 15, true},
        CursorFileCase{"TrailingBytesUnread", CursorFile(3, 2, 1, 8, 20), true, 1, 8, true},
        CursorFileCase{"Missing", std::nullopt, false, 0, 0, false},
        CursorFileCase{"Empty", std::string(), false, 0, 0, false},
        CursorFileCase{"HeaderCutShort", CursorFile(3, 2, 7, 8, 0).substr(0, 17), false, 0, 0, true},
        CursorFileCase{"PixelsCutShort", CursorFile(3, 2, 7, 8, 5), false, 0, 0, true},
        CursorFileCase{"NoWidth", CursorFile(0, 2, 7, 8, 6), false, 0, 0, true},
        CursorFileCase{"NoHeight", CursorFile(3, 0, 7, 8, 6), false, 0, 0, true},
        CursorFileCase{"LargerThanAPictureString", CursorFile(255, 255, 0, 16, 130050), false, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SetMouseCursor, ANewShapeIsDrawnAtTheNextMove) {
  mouse_tests::MouseLibrary m;
  rarido::SetGraphicsMode(m.lib, 19);
  // The helper writes only the header here, and the single pixel of colour 9 is added by hand. It
  // differs from the arrow's 8 and 15, so the two shapes can be told apart.
  m.test.drive.WriteFile("DOT.CUR", CursorFile(1, 1, 0, 8, 0) + "\x09");
  m.Machine().mouse().MoveTo(30, 30);
  m.Command("ON");
  rarido::SetMouseCursor(m.lib, "DOT.CUR");
  EXPECT_EQ(m.Pixel(30, 30), 8);  // the arrow stays until the pointer moves
  m.Machine().mouse().MoveTo(40, 40);
  m.Command("CTRL");
  EXPECT_EQ(m.Pixel(40, 40), 9);
  // The arrow would have its fill colour here, so 0 shows that the new shape covers one pixel
  // only.
  EXPECT_EQ(m.Pixel(41, 41), 0);
  EXPECT_EQ(m.Pixel(30, 30), 0);
}

}  // namespace
