// The BIOS modes: what a mode set does to the card, the window at A000h in
// each kind of mode, the mode and font information calls and the teletype's
// character output.

#include <gtest/gtest.h>

#include "tests/platform/video_fixture.h"

namespace {

using video_testing::VideoRig;

// Checks mode sets from several sides: the getters of rig.video, the BIOS data area, video memory,
// and reads and writes through the CPU's addresses. A new rig is in text mode 03h, so tests of
// other modes set one before they touch the window or draw. The teletype tests call DrawCharacter
// directly instead of going through INT 10h, then read the result back as pixels, raw bytes or
// text cells.
constexpr uint32_t kBiosData = 0x400;
constexpr uint32_t kTextScreen = 0xB8000;

// Width and height are in pixels even for text. Rows are height over cell height, rounded down:
// 350 / 16 gives 21 in mode 10h, while mode 0Eh has 8-line cells and gets 200 / 8 = 25.
struct BiosModeCase {
  uint8_t mode;
  int width, height, bitsPerPixel;
  bool text;
  int rows;
};

std::ostream& operator<<(std::ostream& out, const BiosModeCase& c) {
  return out << "mode " << std::hex << int(c.mode);
}

class BiosModes : public testing::TestWithParam<BiosModeCase> {};

TEST_P(BiosModes, SetModeGivesTheGeometry) {
  const BiosModeCase& c = GetParam();
  VideoRig rig;
  // The rig already starts in 03h, so another mode is set first to make the switch back a real
  // change.
  if (c.mode == 0x03) rig.SetBiosMode(0x13);
  rig.SetBiosMode(c.mode);
  EXPECT_EQ(rig.video.Mode(), c.mode);
  EXPECT_EQ(rig.video.Width(), c.width);
  EXPECT_EQ(rig.video.Height(), c.height);
  EXPECT_EQ(rig.video.BitsPerPixel(), c.bitsPerPixel);
  EXPECT_EQ(rig.video.IsTextMode(), c.text);
  EXPECT_EQ(rig.video.TextRows(), c.rows);
  EXPECT_EQ(rig.memory.Read8(kBiosData + 0x49), c.mode);
  // The data area holds the number of the last row, one less than the count.
  EXPECT_EQ(rig.memory.Read8(kBiosData + 0x84), c.rows - 1);
  const auto info = rig.Int10(0x0F00);
  EXPECT_EQ(info.al(), c.mode);
  // AH returns text columns of eight pixels: 80 for a width of 640 and 40 for 320.
  EXPECT_EQ(info.ah(), c.width / 8);
}

INSTANTIATE_TEST_SUITE_P(Modes, BiosModes,
                         testing::Values(BiosModeCase{0x03, 640, 400, 4, true, 25},
                                         BiosModeCase{0x0E, 640, 200, 4, false, 25},
                                         BiosModeCase{0x10, 640, 350, 4, false, 21},
                                         BiosModeCase{0x12, 640, 480, 4, false, 30},
                                         BiosModeCase{0x13, 320, 200, 8, false, 12}));

TEST(BiosModes, ThePowerOnModeIsTextWithABlankScreen) {
  VideoRig rig;
  EXPECT_EQ(rig.video.Mode(), 0x03);
  EXPECT_EQ(rig.memory.Read8(kTextScreen), ' ');
  EXPECT_EQ(rig.memory.Read8(kTextScreen + 1), 0x07);
  // Offset 3998 is the last cell of 80 x 25 at two bytes each. 0x0720 is a space in the low byte
  // with attribute 07h above it.
  EXPECT_EQ(rig.memory.Read16(kTextScreen + 3998), 0x0720);
}

// 0x92 is mode 12h with bit 7 set. The marked byte lies in the fourth 64 KB plane, outside what
// mode 13h shows, so its later zero proves that a mode set clears more than the new screen.
TEST(BiosModes, ModeSetClearsVideoMemoryUnlessBit7IsSet) {
  VideoRig rig;
  rig.SetBiosMode(0x12);
  auto memory = rig.video.VideoMemory();
  std::fill(memory.begin(), memory.end(), 0xA5);
  rig.SetBiosMode(0x92);
  EXPECT_EQ(rig.video.Mode(), 0x12);
  EXPECT_EQ(memory[3 * 0x10000 + 100], 0xA5);
  rig.SetBiosMode(0x13);
  EXPECT_EQ(memory[0], 0);
  EXPECT_EQ(memory[3 * 0x10000 + 100], 0);
  EXPECT_EQ(memory[memory.size() - 1], 0);
}

// Setting the mode that is already active still blanks the screen. Offset 160 is the first cell of
// the second row.
TEST(BiosModes, TextModeSetBlanksTheCells) {
  VideoRig rig;
  rig.memory.Write16(kTextScreen + 160, 0x4E41);
  rig.SetBiosMode(0x03);
  EXPECT_EQ(rig.memory.Read16(kTextScreen + 160), 0x0720);
}

// The odd DAC entry is a marker: a refused mode set must leave the palette alone as well as the
// mode.
TEST(BiosModes, AnUnknownModeChangesNothing) {
  VideoRig rig;
  rig.SetBiosMode(0x12);
  rig.video.SetDacEntry(1, {9, 9, 9});
  rig.SetBiosMode(0x07);
  rig.SetBiosMode(0x6A);
  EXPECT_EQ(rig.video.Mode(), 0x12);
  EXPECT_EQ(rig.video.DacEntry(1), (rarido::platform::Rgb{9, 9, 9}));
}

TEST(VideoWindow, Mode13hShowsTheBytesOfTheScreen) {
  VideoRig rig;
  rig.SetBiosMode(0x13);
  rig.memory.Write8(0xA0000 + 321, 42);
  EXPECT_EQ(rig.video.VideoMemory()[321], 42);
  EXPECT_EQ(rig.video.WindowBytes().size(), 0x10000u);
  EXPECT_EQ(rig.video.WindowBytes().data(), rig.video.VideoMemory().data());
}

// The four planes lie 64 KB apart in VideoMemory, and a pixel's colour takes one bit from each.
// Byte 10 covers x = 80 to 87, so 0x81 in all planes lights 80 and 87 in colour 15. Byte 11 has
// bits in plane 1 alone, which gives colour 2 at x = 88 but reads as 0 through the window.
TEST(VideoWindow, PlanarModesWriteAllPlanesAndReadPlaneZero) {
  VideoRig rig;
  rig.SetBiosMode(0x12);
  rig.memory.Write8(0xA0000 + 10, 0x81);
  for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(rig.video.VideoMemory()[plane * 0x10000 + 10], 0x81);
  rig.video.VideoMemory()[0x10000 + 11] = 0xF0;  // plane 1 only
  EXPECT_EQ(rig.memory.Read8(0xA0000 + 11), 0x00);
  // A byte written through the window is colour 15 at its set bits.
  auto& screen = rig.video.Primitives();
  EXPECT_EQ(screen.Point(80, 0), 15);
  EXPECT_EQ(screen.Point(81, 0), 0);
  EXPECT_EQ(screen.Point(87, 0), 15);
  EXPECT_EQ(screen.Point(88, 0), 2);
  EXPECT_TRUE(rig.video.WindowBytes().empty()) << "no flat bytes to copy in a planar mode";
}

TEST(VideoWindow, TextModeDoesNotDecodeIt) {
  VideoRig rig;
  rig.memory.Write8(0xA0000, 1);
  EXPECT_EQ(rig.memory.Read8(0xA0000), 0xFF);
  EXPECT_TRUE(rig.video.WindowBytes().empty());
}

// BH selects the table: 3 for the 8 x 8 font, 4 for its upper half and 6 for 8 x 16. CX returns
// the glyph height and DL the last row number, 24 for 25 rows. Int10 works on a copy of the
// registers, so `regs` can be reused with only BX changed.
TEST(FontInformation, GivesTheRomTables) {
  VideoRig rig;
  rarido::platform::RegisterBlock regs;
  regs.ax = 0x1130;
  regs.bx = 0x0300;
  auto got = rig.Int10(regs);
  EXPECT_EQ(got.es, 0xC000);
  EXPECT_EQ((rarido::platform::FarAddress{got.es, got.bp}), rig.video.Font8x8());
  EXPECT_EQ(got.cx, 8);
  EXPECT_EQ(got.dl(), 24);
  const rarido::platform::FarAddress lower = rig.video.Font8x8();

  regs.bx = 0x0400;
  got = rig.Int10(regs);
  EXPECT_EQ(got.es, 0xC000);
  EXPECT_EQ(got.bp, lower.offset + 128 * 8) << "the upper half follows the lower";

  regs.bx = 0x0600;
  got = rig.Int10(regs);
  EXPECT_EQ((rarido::platform::FarAddress{got.es, got.bp}), rig.video.Font8x16());
  EXPECT_EQ(got.cx, 16);

  // A table the BIOS does not carry leaves ES:BP alone.
  regs.bx = 0x0200;
  // Recognisable values, so that any write to ES or BP would show.
  regs.es = 0x1234;
  regs.bp = 0x5678;
  got = rig.Int10(regs);
  EXPECT_EQ(got.es, 0x1234);
  EXPECT_EQ(got.bp, 0x5678);
}

// The rows of glyph `ch` of the 8 x 16 table in ROM.
std::vector<uint8_t> Glyph16(VideoRig& rig, uint8_t ch) {
  // Glyphs are 16 bytes each in character order: 'A' (65) starts 1040 bytes into the table.
  return rig.ReadBytes(rig.video.Font8x16().Linear() + ch * 16, 16);
}

TEST(Teletype, DrawsTheGlyphInPlanarModesOverColourZero) {
  VideoRig rig;
  rig.SetBiosMode(0x12);
  auto& screen = rig.video.Primitives();
  // Filling with colour 9 makes both effects visible: the cell's background must turn to 0 and the
  // neighbours must keep 9.
  screen.FilledBox(0, 0, 639, 479, 9);
  rig.video.DrawCharacter(2, 3, 'A', 14);
  const auto glyph = Glyph16(rig, 'A');
  int ink = 0;
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 8; ++c) {
      // Bit 7 of a glyph row is its leftmost pixel. Row 2, column 3 puts the cell's corner at x =
      // 24, y = 32.
      const bool set = glyph[r] & (0x80 >> c);
      ink += set;
      ASSERT_EQ(screen.Point(24 + c, 32 + r), set ? 14 : 0) << "row " << r << " column " << c;
    }
  }
  // Guards against a blank glyph, for which the pixel loop would pass with nothing drawn.
  EXPECT_GT(ink, 10);
  EXPECT_EQ(screen.Point(23, 32), 9) << "the cell to the left is untouched";
  EXPECT_EQ(screen.Point(24, 48), 9) << "the cell below is untouched";
}

TEST(Teletype, Mode0EhUsesThe8x8Font) {
  VideoRig rig;
  rig.SetBiosMode(0x0E);
  rig.video.DrawCharacter(24, 79, 0xDB, 4);  // full block, bottom right cell
  auto& screen = rig.video.Primitives();
  for (int r = 0; r < 8; ++r) EXPECT_EQ(screen.Point(639, 192 + r), 4);
  EXPECT_EQ(screen.Point(639, 191), 0);
}

TEST(Teletype, EightBitAndDirectColourModes) {
  VideoRig rig;
  rig.SetBiosMode(0x13);
  rig.video.DrawCharacter(0, 1, 0xDB, 40);
  EXPECT_EQ(rig.video.VideoMemory()[8], 40);
  EXPECT_EQ(rig.video.VideoMemory()[15 * 320 + 15], 40);
  EXPECT_EQ(rig.video.VideoMemory()[16 * 320 + 8], 0);

  ASSERT_TRUE(rig.SetVesaMode(0x111));
  rig.video.DrawCharacter(0, 0, 0xDB, 15);
  EXPECT_EQ(rig.video.VideoMemory()[0], 0xFF);
  EXPECT_EQ(rig.video.VideoMemory()[1], 0xFF) << "white in 5-6-5";
  ASSERT_TRUE(rig.SetVesaMode(0x112));
  rig.video.DrawCharacter(0, 0, 0xDB, 1);  // blue: bytes blue, green, red
  EXPECT_EQ(rig.video.VideoMemory()[0], 170);
  EXPECT_EQ(rig.video.VideoMemory()[1], 0);
  EXPECT_EQ(rig.video.VideoMemory()[2], 0);
}

// A cell is a character byte and then an attribute byte, 80 cells to a row. In text mode the
// colour argument is the whole attribute.
TEST(Teletype, TextModeWritesTheCell) {
  VideoRig rig;
  rig.video.DrawCharacter(1, 2, 'x', 0x1E);
  EXPECT_EQ(rig.memory.Read8(kTextScreen + (80 + 2) * 2), 'x');
  EXPECT_EQ(rig.memory.Read8(kTextScreen + (80 + 2) * 2 + 1), 0x1E);
}

// Mode 13h has rows 0 to 11 and columns 0 to 39, and each case is one step outside. Without the
// check, column 40 would start at byte 320 and appear at the left edge one line lower.
TEST(Teletype, CellsOffTheScreenAreIgnored) {
  VideoRig rig;
  rig.SetBiosMode(0x13);
  for (auto [row, column] : {std::pair{-1, 0}, {0, -1}, {12, 0}, {0, 40}}) {
    rig.video.DrawCharacter(row, column, 0xDB, 7);
  }
  const auto memory = rig.video.VideoMemory();
  EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
