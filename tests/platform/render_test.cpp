// The renderer: each kind of mode turned into a host image, through the
// attribute palette, the pixel mask and the DAC, from the display start.

#include <gtest/gtest.h>

#include "tests/platform/video_fixture.h"

namespace {

using rarido::platform::Frame;
using rarido::platform::Rgb;
using video_testing::VideoRig;

// Gives the DAC index of a pixel in a paletted frame, which is not always the colour number in
// video memory. A position past the end of the indices throws.
uint8_t Index(const Frame& frame, int x, int y) {
  return frame.indices.at(static_cast<size_t>(y) * frame.width + x);
}

TEST(ScaleDacValue, RoundsSixBitsToEight) {
  // The factor is 255 / 63. For 62 that is 250.95, so cutting off instead of rounding would give
  // 250, and a plain shift by two would turn 63 into 252 instead of 255.
  const std::pair<uint8_t, uint8_t> cases[] = {{0, 0},    {1, 4},    {21, 85}, {32, 130},
                                               {42, 170}, {62, 251}, {63, 255}};
  // The cast prints the value as a number; a uint8_t would be printed as a character.
  for (auto [six, eight] : cases) EXPECT_EQ(rarido::platform::ScaleDacValue(six), eight) << int(six);
}

TEST(Render, TextModeDrawsCellsThroughTheAttributePalette) {
  VideoRig rig;
  // 'A' in yellow (14) on blue (1) at row 1, column 2; a full block in brown.
  rig.memory.Write8(0xB8000 + (80 + 2) * 2, 'A');
  // No mode is set here, so the test relies on the rig starting in text mode. The high half of the
  // attribute is the background, the low half the character colour.
  rig.memory.Write8(0xB8000 + (80 + 2) * 2 + 1, 0x1E);
  rig.memory.Write8(0xB8000 + 4 * 2, 0xDB);
  rig.memory.Write8(0xB8000 + 4 * 2 + 1, 0x06);
  const Frame frame = rig.video.RenderVisiblePage();
  ASSERT_TRUE(frame.paletted);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  // A glyph has 16 bytes, one per line, with the leftmost pixel in the top bit. The cell at row 1,
  // column 2 starts at pixel (16, 16).
  const auto glyph = rig.ReadBytes(rig.video.Font8x16().Linear() + 'A' * 16, 16);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool ink = glyph[r] & (0x80 >> c);
      // The attribute palette turns colour 14 into DAC entry 3Eh and leaves colour 1 as it is.
      ASSERT_EQ(Index(frame, 16 + c, 16 + r), ink ? 0x3E : 0x01) << r << ", " << c;
    }
  }
  EXPECT_EQ(Index(frame, 32, 0), 0x14) << "brown is DAC entry 14h";
  EXPECT_EQ(frame.PixelColour(32, 0), (Rgb{170, 85, 0}));
  EXPECT_EQ(frame.PixelColour(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(frame.PixelColour(16 + 7, 16 + 15), (Rgb{0, 0, 170})) << "blue background";
}

TEST(Render, PlanarModesMapPixelsThroughTheAttributePaletteIntoTheDac) {
  VideoRig rig;
  rig.SetBiosMode(0x12);
  auto& screen = rig.video.Primitives();
  screen.SetPixel(0, 0, 6);
  screen.SetPixel(639, 479, 15);
  screen.SetPixel(1, 0, 9);
  // DAC components have six bits, so 1, 2, 3 come out as 4, 8, 12. Colour 9 reaches entry 39h
  // through the attribute palette.
  rig.video.SetDacEntry(0x39, {1, 2, 3});
  const Frame frame = rig.video.RenderVisiblePage();
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(Index(frame, 0, 0), 0x14);
  EXPECT_EQ(Index(frame, 639, 479), 0x3F);
  EXPECT_EQ(Index(frame, 1, 0), 0x39);
  EXPECT_EQ(Index(frame, 2, 0), 0x00);
  EXPECT_EQ(frame.PixelColour(1, 0), (Rgb{4, 8, 12}));
  EXPECT_EQ(frame.PixelColour(639, 479), (Rgb{255, 255, 255}));
}

TEST(Render, PlanarModesStartAtTheDisplayStart) {
  VideoRig rig;
  rig.SetBiosMode(0x10);
  rig.video.Primitives().SetPixel(8, 1, 4);
  ASSERT_EQ(rig.Int10(0x4F07, 0, 8, 1).ax, 0x004F);
  EXPECT_EQ(Index(rig.video.RenderVisiblePage(), 0, 0), 4);
}

TEST(Render, EightBitModesGoThroughThePixelMaskAndTheDac) {
  VideoRig rig;
  rig.SetBiosMode(0x13);
  rig.memory.Write8(0xA0000, 0x2C);
  rig.memory.Write8(0xA0000 + 319, 0xFF);
  rig.memory.Write8(0xA0000 + 320 * 199 + 319, 40);
  Frame frame = rig.video.RenderVisiblePage();
  ASSERT_EQ(frame.width, 320);
  EXPECT_EQ(Index(frame, 0, 0), 0x2C);
  EXPECT_EQ(Index(frame, 319, 0), 0xFF);
  EXPECT_EQ(frame.PixelColour(319, 199), (Rgb{255, 0, 0}));
  // Port 3C6h is the pixel mask, which is ANDed with each pixel on its way to the DAC: 2Ch becomes
  // 0Ch and FFh becomes 0Fh. The memory stays the same, so the page is rendered again.
  rig.video.Out(0x3C6, 0x0F);
  frame = rig.video.RenderVisiblePage();
  EXPECT_EQ(Index(frame, 0, 0), 0x0C);
  EXPECT_EQ(Index(frame, 319, 0), 0x0F);
}

TEST(Render, VesaPagesFollowEachOtherAndTheDisplayStartShowsOne) {
  VideoRig rig;
  ASSERT_TRUE(rig.SetVesaMode(0x101));
  auto memory = rig.video.VideoMemory();
  memory[0] = 1;
  memory[640 * 480] = 2;          // page 1, top left
  memory[2 * 640 * 480 - 1] = 3;  // page 1, bottom right
  EXPECT_EQ(Index(rig.video.RenderVisiblePage(), 0, 0), 1);
  ASSERT_EQ(rig.Int10(0x4F07, 0, 0, 480).ax, 0x004F);
  const Frame frame = rig.video.RenderVisiblePage();
  EXPECT_EQ(Index(frame, 0, 0), 2);
  EXPECT_EQ(Index(frame, 639, 479), 3);
}

TEST(Render, TheScanOutWrapsAtTheEndOfTheVideoMemory) {
  rarido::platform::VideoSettings settings;
  settings.memoryKB = 1024;
  VideoRig rig(settings);
  ASSERT_TRUE(rig.SetVesaMode(0x101));
  auto memory = rig.video.VideoMemory();
  memory[0] = 7;
  memory[memory.size() - 1] = 9;
  ASSERT_EQ(rig.Int10(0x4F07, 0, 0, 1630).ax, 0x004F);
  // Line 8 of the page starts 256 bytes before the end of the 1 MiB.
  const Frame frame = rig.video.RenderVisiblePage();
  EXPECT_EQ(Index(frame, 255, 8), 9);
  EXPECT_EQ(Index(frame, 256, 8), 7);
}

struct DirectCase {
  uint16_t mode;
  std::vector<uint8_t> pixel;  // bytes in video memory
  Rgb colour;
};

// Shows the mode and colour in failure messages.
std::ostream& operator<<(std::ostream& out, const DirectCase& c) {
  return out << "mode " << std::hex << c.mode << " colour " << testing::PrintToString(c.colour);
}

class DirectColour : public testing::TestWithParam<DirectCase> {};

TEST_P(DirectColour, DecodesThePixelFormat) {
  const DirectCase& c = GetParam();
  VideoRig rig;
  ASSERT_TRUE(rig.SetVesaMode(c.mode));
  auto memory = rig.video.VideoMemory();
  const size_t bytes = c.pixel.size();
  // The pixel at (1, 1) between poison neighbours.
  const size_t at = (static_cast<size_t>(rig.video.Width()) + 1) * bytes;
  std::fill(memory.begin() + at - bytes, memory.begin() + at + 2 * bytes, 0xFF);
  std::copy(c.pixel.begin(), c.pixel.end(), memory.begin() + at);
  const Frame frame = rig.video.RenderVisiblePage();
  ASSERT_FALSE(frame.paletted);
  EXPECT_EQ(frame.PixelColour(1, 1), c.colour);
  EXPECT_EQ(frame.PixelColour(1, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(frame.PixelColour(2, 1), (Rgb{255, 255, 255}));
}

// Bytes are low first. In mode 10Dh, 4210h is 16 in each five-bit channel, which scales to 132. In
// mode 117h, 528Ah is red 10, green 20, blue 10, giving 82, 81, 82, because green has six bits.
// Mode 112h stores blue, green, red.
INSTANTIATE_TEST_SUITE_P(Formats, DirectColour,
                         testing::Values(DirectCase{0x110, {0x00, 0x7C}, {255, 0, 0}},
                                         DirectCase{0x110, {0xE0, 0x03}, {0, 255, 0}},
                                         DirectCase{0x110, {0x1F, 0x00}, {0, 0, 255}},
                                         DirectCase{0x10D, {0x10, 0x42}, {132, 132, 132}},
                                         DirectCase{0x111, {0x00, 0xF8}, {255, 0, 0}},
                                         DirectCase{0x111, {0xE0, 0x07}, {0, 255, 0}},
                                         DirectCase{0x111, {0x20, 0x00}, {0, 4, 0}},
                                         DirectCase{0x111, {0x1F, 0x00}, {0, 0, 255}},
                                         DirectCase{0x117, {0x8A, 0x52}, {82, 81, 82}},
                                         DirectCase{0x112, {0x10, 0x20, 0x30}, {0x30, 0x20, 0x10}}));

}  // namespace
