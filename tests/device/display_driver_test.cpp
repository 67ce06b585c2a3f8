/*
 * Exercises the display driver on an emulated machine, partly by loading registers and calling a
 * driver function by its number in AH, partly through the library's drawing calls that lead to it.
 * Each test builds its own DeviceMachine and sets a graphics mode before anything else, because
 * pixel size, line length and banks depend on the mode. Results are then compared with returned
 * registers, with captured pictures or with video memory read directly, which leaves the driver's
 * bank selection alone. Parameterised suites repeat clipping, transparency, depth conversion and
 * bank crossing on 8-bit and 16-bit screens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "library/device/device.h"
#include "tests/device/device_fixture.h"

namespace {

using device_test::Bytes;
using device_test::DeviceMachine;

// Builds a picture as the library stores it: a 5-byte header, then the pixel bytes. Nothing checks
// that the pixels match the size, so each caller must supply enough of them.
std::string Picture(int depth, int width, int height, const std::string& pixels) {
  return rarido::PictureHeader(depth, width, height) + pixels;
}

// Packs words low byte first, the order in which 16-bit pixels lie in a picture and in video
// memory: 1234h becomes 34h, 12h.
std::string Words(const std::vector<uint16_t>& words) {
  std::string bytes;
  for (uint16_t w : words) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>(w >> 8);
  }
  return bytes;
}

TEST(DisplayDriver, FunctionsTenAndAboveReturnWithTheRegistersAsTheyWere) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  for (int function : {10, 11, 0x7F, 0xFF}) {
    SCOPED_TRACE(function);
    rarido::platform::RegisterBlock regs;
    // The function number goes in AH; the 5Ah in AL would show up a stub that clears or answers in
    // AX.
    regs.ax = static_cast<uint16_t>(function << 8 | 0x5A);
    // The registers get different values so that a swap between two of them would also be noticed.
    regs.bx = 0x1111;
    regs.cx = 0x2222;
    regs.dx = 0x3333;
    // BP must point at the library's GraphicsState, since the driver reads its settings through
    // it.
    regs.bp = rarido::kGraphicsStateOffset;
    regs.si = 0x4444;
    regs.di = 0x5555;
    regs.ds = rarido::platform::kProgramDataSegment;
    regs.es = 0x6666;
    const rarido::platform::RegisterBlock before = regs;
    m.machine().CallInterrupt(0xC2, regs);
    EXPECT_EQ(regs, before);
  }
}

TEST(DisplayDriver, IdentifiesItself) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 0x111);
  m.lib.regs.ax = 0x0000;
  rarido::CallDisplayDriver(m.lib);
  EXPECT_EQ(m.lib.regs.ax, 0x0104);
}

// Rewrites entries of the table through which the driver finds its functions, then checks that
// calls follow the new entries. The table consists of words starting 9 bytes into the driver
// buffer, so function 9 has its entry at offset 27.
TEST(DisplayDriver, TheDispatchTableInMemoryDecides) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  rarido::platform::Memory& memory = m.machine().memory();
  const auto entry = [](int k) {
    return rarido::platform::FarAddress{rarido::platform::kProgramDataSegment,
                                        static_cast<uint16_t>(rarido::kDriverBufferOffset + 9 + 2 * k)};
  };
  // Function 0 now leads to PackColour's body.
  memory.Write16(entry(0), memory.Read16(entry(9)));
  // AH = 0 selects the redirected entry. The components are all 255 and BH is 10h, so PackColour's
  // body answers with the 16-bit white, FFDFh.
  m.lib.regs.ax = 0x00FF;
  m.lib.regs.bx = 0x10FF;
  m.lib.regs.cx = 0x00FF;
  rarido::CallDisplayDriver(m.lib);
  EXPECT_EQ(m.lib.regs.ax, 0xFFDF);
  // Function 9 now leads to the return stub.
  memory.Write16(entry(9), memory.Read16(entry(200)));
  // Once entry 9 holds the stub taken from entry 200, AX must come back as it went in instead of
  // as a packed colour.
  m.lib.regs.ax = 0x09FF;
  rarido::CallDisplayDriver(m.lib);
  EXPECT_EQ(m.lib.regs.ax, 0x09FF);
}

struct PackCase {
  int16_t red, green, blue;
  uint16_t colour15, colour16;
};

// Both packings keep the top five bits of each component. For 80, 80, 80 that is 10 three times:
// 10 * 1024 + 10 * 32 + 10 = 294Ah on 15 bits and 10 * 2048 + 10 * 64 + 10 = 528Ah on 16 bits. The
// 16-bit form leaves the lowest green bit at 0, which is why white is FFDFh and not FFFFh.
// Components below 8, as in 7, 7, 7, vanish.
TEST(DisplayDriver, PackColour) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  for (const PackCase& c :
       {PackCase{255, 255, 255, 0x7FFF, 0xFFDF}, PackCase{80, 80, 80, 0x294A, 0x528A},
        PackCase{0, 0, 0, 0, 0}, PackCase{255, 0, 0, 0x7C00, 0xF800}, PackCase{0, 255, 0, 0x03E0, 0x07C0},
        PackCase{0, 0, 255, 0x001F, 0x001F}, PackCase{8, 16, 248, 0x045F, 0x089F}, PackCase{7, 7, 7, 0, 0},
        // components are taken modulo 256
        PackCase{256 + 255, -1, 256, 0x7FE0, 0xFFC0}}) {
    SCOPED_TRACE(testing::Message() << c.red << "," << c.green << "," << c.blue);
    int16_t result = 0;
    rarido::RgbToColour15(m.lib, c.red, c.green, c.blue, result);
    EXPECT_EQ(static_cast<uint16_t>(result), c.colour15);
    rarido::RgbToColour16(m.lib, c.red, c.green, c.blue, result);
    EXPECT_EQ(static_cast<uint16_t>(result), c.colour16);
  }
}

TEST(DisplayDriver, PaletteLookupReadsThePaletteCopy) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 0x111);
  uint8_t* palette = m.lib.gs.palette;
  palette[3 * 44] = 80;
  palette[3 * 44 + 1] = 81;
  palette[3 * 44 + 2] = 255;
  palette[3 * 255] = 1;
  palette[3 * 255 + 1] = 2;
  palette[3 * 255 + 2] = 3;
  struct Case {
    int16_t index;
    int16_t red, green, blue;
  };
  // The index is taken modulo 256: 300 reads entry 44 and -1 reads entry 255.
  for (const Case c :
       {Case{44, 80, 81, 255}, Case{300, 80, 81, 255}, Case{255, 1, 2, 3}, Case{-1, 1, 2, 3}}) {
    SCOPED_TRACE(c.index);
    // Starting from -1, a value no palette byte can give, shows whether all three results were
    // really written.
    int16_t red = -1, green = -1, blue = -1;
    rarido::GetPaletteEntry(m.lib, c.index, red, green, blue);
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(green, c.green);
    EXPECT_EQ(blue, c.blue);
  }
  int16_t colour = 0;
  rarido::PaletteToColour16(m.lib, 44, colour);
  // 80 and 81 both reduce to 10 and 255 to 31, so the result is the grey 80, 80, 80 with its blue
  // bits all set.
  EXPECT_EQ(static_cast<uint16_t>(colour), 0x528A | 0x1F);
  rarido::PaletteToColour15(m.lib, 44, colour);
  EXPECT_EQ(static_cast<uint16_t>(colour), 0x294A | 0x1F);
}

// Function 1 turns x in BX and y in CX into an offset in DI and a bank in DX. On the 640-pixel
// 8-bit screen row 102 starts at 65280, so x = 255 is the last byte of the first 64 KB and x = 256
// is offset 0 of the next. Banks count in units of the granularity: with 4 KB units one 64 KB step
// is 16, so the last case, 479 * 1280 = 9 * 65536 + 5B00h, gives bank 9 * 16 = 144.
TEST(DisplayDriver, PixelAddressCarriesIntoTheNextBank) {
  struct Case {
    int16_t mode;
    uint16_t granularityKB;
    int16_t x, y, activePage;
    uint16_t offset, bank;
  };
  for (const Case c : {Case{0x101, 64, 255, 102, 0, 0xFFFF, 0}, Case{0x101, 64, 256, 102, 0, 0x0000, 1},
                       Case{0x101, 4, 300, 102, 0, 44, 16}, Case{0x101, 64, 0, 200, 1, 0xA400, 6},
                       Case{0x111, 64, 127, 51, 0, 0xFFFE, 0}, Case{0x111, 64, 128, 51, 0, 0x0000, 1},
                       Case{0x111, 4, 0, 479, 0, 0x5B00, 144}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " (" << c.x << "," << c.y << ")");
    rarido::platform::VideoSettings video;
    video.granularityKB = c.granularityKB;
    DeviceMachine m(video);
    rarido::SetGraphicsMode(m.lib, c.mode);
    // Page 1 starts 480 rows further down, so its row 200 is row 680 of video memory: 680 * 640 =
    // 6 * 65536 + A400h.
    rarido::SetActivePage(m.lib, c.activePage);
    m.lib.regs.ax = 0x0100;
    m.lib.regs.bx = static_cast<uint16_t>(c.x);
    m.lib.regs.cx = static_cast<uint16_t>(c.y);
    rarido::CallDisplayDriver(m.lib);
    EXPECT_EQ(m.lib.regs.di, c.offset);
    EXPECT_EQ(m.lib.regs.dx, c.bank);
    EXPECT_EQ(m.lib.regs.es, 0xA000);
  }
}

// Without a bounds check, x = w in row 0 would address the first pixel of row 1, and x = w in the
// last row the start of the next page. Both writes would land in valid memory, so they show up
// only by comparison.
TEST(DisplayDriver, PixelsOutsideTheActivePageAreNotTouched) {
  for (int16_t mode : {int16_t{0x101}, int16_t{0x111}}) {
    SCOPED_TRACE(mode);
    DeviceMachine m;
    rarido::SetGraphicsMode(m.lib, mode);
    const int16_t w = m.lib.gs.screenWidth;
    const int16_t h = m.lib.gs.screenHeight;
    // Known values are placed at the spot that (w, 0) would run into and at the last valid corner.
    rarido::PutPixel(m.lib, 0, 1, 0x55);
    rarido::PutPixel(m.lib, w - 1, h - 1, 0x66);
    // The whole video memory is saved, not just the visible page, because a stray write may fall
    // on another page.
    std::vector<uint8_t> before(m.video().VideoMemory().begin(), m.video().VideoMemory().end());
    struct Point {
      int16_t x, y;
    };
    for (const Point p :
         {Point{w, 0}, Point{-1, 1}, Point{0, h}, Point{0, -1}, Point{w, static_cast<int16_t>(h - 1)}}) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      rarido::PutPixel(m.lib, p.x, p.y, 0x77);
      // A read outside the page must store 0, so the variable starts at something else.
      int16_t value = -1;
      rarido::GetPixel(m.lib, p.x, p.y, value);
      EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), m.video().VideoMemory().begin()));
    int16_t value = 0;
    rarido::GetPixel(m.lib, w - 1, h - 1, value);
    EXPECT_EQ(value, 0x66);
  }
}

// Clipping prologue: a 6 x 5 picture, a 6 x 5 capture and a 6 x 5 fill at
// (x, y) against the clip window (10, 20)-(29, 39) of a 320 x 200 screen.
struct ClipCase {
  const char* name;
  int16_t x, y;
  // The picture size, which the cases "larger than window", "width 0" and "height 0" replace.
  int width = 6, height = 5;
};

std::ostream& operator<<(std::ostream& out, const ClipCase& c) { return out << c.name; }

constexpr int16_t kClipLeft = 10, kClipTop = 20, kClipRight = 29, kClipBottom = 39;

// The model that the three clipping tests compare with. The window's right and bottom edges are
// inclusive while c.x + c.width is exclusive, so a width or height of 0 makes no pixel visible.
bool Visible(const ClipCase& c, int px, int py) {
  return px >= kClipLeft && px <= kClipRight && py >= kClipTop && py <= kClipBottom && px >= c.x &&
         px < c.x + c.width && py >= c.y && py < c.y + c.height;
}

// Each side of the window is missed by one pixel and also straddled: x = 4 with width 6 ends at
// column 9, just left of the window, x = 5 puts exactly one column at 10, and x = 7 leaves columns
// 10 to 12.
const ClipCase kClipCases[] = {
    {"inside", 12, 22},
    {"left of", 4, 25},
    {"right of", 30, 25},
    {"above", 15, 15},
    {"below", 15, 40},
    {"over left border", 7, 25},
    {"over right border", 26, 25},
    {"over top border", 15, 17},
    {"over bottom border", 15, 37},
    {"over top left corner", 7, 17},
    {"one column at left", 5, 25},
    {"one row at bottom", 15, 39},
    {"larger than window", 0, 10, 40, 40},
    {"width 0", 12, 22, 0, 5},
    {"height 0", 12, 22, 6, 0},
};

class Clipping : public testing::TestWithParam<std::tuple<int16_t, ClipCase>> {
 protected:
  void SetUp() override {
    // The mode comes first: wordPixels is taken from the state it sets up.
    rarido::SetGraphicsMode(m.lib, std::get<0>(GetParam()));
    rarido::SetClipWindow(m.lib, kClipLeft, kClipTop, kClipRight, kClipBottom);
    wordPixels = m.lib.gs.extraPixelBytes != 0;
  }
  // Neither form gives 0, the value of an untouched screen, for the indexes used here. The word
  // form changes both bytes from pixel to pixel, so 0 gives 1100h and 1 gives 1201h, and swapped
  // or shifted bytes are noticed.
  uint16_t PictureValue(int index) const {
    return wordPixels ? static_cast<uint16_t>(0x1100 + index * 0x0101)
                      : static_cast<uint16_t>(index % 250 + 1);
  }
  DeviceMachine m;
  bool wordPixels = false;
};

TEST_P(Clipping, BlitPictureDrawsOnlyInsideTheWindow) {
  const ClipCase& c = std::get<1>(GetParam());
  std::string pixels;
  for (int i = 0; i < c.width * c.height; ++i) {
    pixels += wordPixels ? Words({PictureValue(i)}) : Bytes({PictureValue(i)});
  }
  rarido::DrawPicture(m.lib, c.x, c.y, Picture(m.lib.gs.bitsPerPixel, c.width, c.height, pixels));
  for (int py = 0; py < 60; ++py) {
    for (int px = 0; px < 50; ++px) {
      // The index counts from the picture's own corner, so clipping must also skip source pixels:
      // with x = 7 the first pixel drawn in a row is column 3 of the picture, not column 0.
      const uint16_t expected = Visible(c, px, py) ? PictureValue((py - c.y) * c.width + (px - c.x)) : 0;
      ASSERT_EQ(m.ScreenPixel(px, py), expected) << px << "," << py;
    }
  }
}

// The captured picture keeps its full requested size; the pixels that lie outside the clip window
// are 0 in it.
TEST_P(Clipping, GrabRegionReadsOnlyInsideTheWindow) {
  const ClipCase& c = std::get<1>(GetParam());
  auto screenValue = [&](int px, int py) {
    // Both patterns stay above 0, so a pixel that was read cannot be mistaken for a clipped one.
    return static_cast<uint16_t>(wordPixels ? 0x2000 + px * 37 + py : (px * 7 + py * 13) % 251 + 1);
  };
  for (int py = 0; py < 60; ++py) {
    for (int px = 0; px < 50; ++px)
      rarido::PutPixel(m.lib, px, py, static_cast<int16_t>(screenValue(px, py)));
  }
  std::string picture;
  rarido::CapturePicture(m.lib, c.x, c.y, static_cast<int16_t>(c.x + c.width - 1),
                         static_cast<int16_t>(c.y + c.height - 1), picture);
  const size_t pixelBytes = wordPixels ? 2 : 1;
  // With width or height 0 the far corner lies one before the near one, and the picture is the
  // bare 5-byte header.
  ASSERT_EQ(picture.size(), 5 + static_cast<size_t>(c.width * c.height) * pixelBytes);
  for (int row = 0; row < c.height; ++row) {
    for (int column = 0; column < c.width; ++column) {
      const size_t at = 5 + static_cast<size_t>(row * c.width + column) * pixelBytes;
      uint16_t value = static_cast<uint8_t>(picture[at]);
      if (wordPixels) value = static_cast<uint16_t>(value | static_cast<uint8_t>(picture[at + 1]) << 8);
      const int px = c.x + column, py = c.y + row;
      EXPECT_EQ(value, Visible(c, px, py) ? screenValue(px, py) : 0) << px << "," << py;
    }
  }
}

TEST_P(Clipping, FillRegionFillsOnlyInsideTheWindow) {
  const ClipCase& c = std::get<1>(GetParam());
  if (c.width == 0 || c.height == 0) {
    // A zero-sized header fills nothing.
    rarido::CopyToTransfer(m.lib, rarido::PictureHeader(8, c.width, c.height));
    // The empty block is passed to function 6 directly: its header is in the transfer area, the
    // colour is set separately and the position goes in BX and CX. The other cases get there
    // through DrawLine, whose corners are inclusive, hence the - 1.
    rarido::SetFillColour(m.lib, 9);
    m.lib.regs.ax = 0x0600;
    m.lib.regs.bx = static_cast<uint16_t>(c.x);
    m.lib.regs.cx = static_cast<uint16_t>(c.y);
    rarido::CallDisplayDriver(m.lib);
  } else {
    rarido::DrawLine(m.lib, c.x, c.y, static_cast<int16_t>(c.x + c.width - 1),
                     static_cast<int16_t>(c.y + c.height - 1), 9, "BF");
  }
  for (int py = 0; py < 60; ++py) {
    for (int px = 0; px < 50; ++px)
      ASSERT_EQ(m.ScreenPixel(px, py), Visible(c, px, py) ? 9 : 0) << px << "," << py;
  }
}

// Mode 19 has one byte per pixel and 10Eh has two. Two modes times 15 cases run each of the three
// tests 30 times.
INSTANTIATE_TEST_SUITE_P(EightAndSixteenBits, Clipping,
                         testing::Combine(testing::Values(int16_t{19}, int16_t{0x10E}),
                                          testing::ValuesIn(kClipCases)));

struct TransparencyCase {
  const char* name;
  int16_t mode;
  std::string picture;  // 4 x 1
  int16_t transparencyOn;
  int16_t transparentColour;
  std::vector<uint16_t> expected;  // over a screen of kBackground
};

std::ostream& operator<<(std::ostream& out, const TransparencyCase& c) { return out << c.name; }

constexpr uint16_t kBackground = 200;

class Transparency : public testing::TestWithParam<TransparencyCase> {};

TEST_P(Transparency, LeavesTheScreenWhereTheValueMatches) {
  const TransparencyCase& c = GetParam();
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, c.mode);
  m.lib.gs.palette[3 * 2] = 80;  // entry 2 packs to 528Ah on 16 bits
  m.lib.gs.palette[3 * 2 + 1] = 80;
  m.lib.gs.palette[3 * 2 + 2] = 80;
  m.lib.gs.monoForeColour = 15;
  m.lib.gs.monoBackColour = 0;
  // The background covers x = 0 to 9 and is drawn before transparency is switched on. The widest
  // picture, 8 pixels from x = 1, still leaves one background pixel on either side for the checks
  // below.
  rarido::DrawLine(m.lib, 0, 0, 9, 0, static_cast<int16_t>(kBackground), "BF");
  m.lib.gs.transparencyOn = c.transparencyOn;
  m.lib.gs.transparentColour = c.transparentColour;
  rarido::DrawPicture(m.lib, 1, 0, c.picture);
  EXPECT_EQ(m.ScreenPixel(0, 0), kBackground);
  for (size_t i = 0; i < c.expected.size(); ++i)
    EXPECT_EQ(m.ScreenPixel(1 + static_cast<int>(i), 0), c.expected[i]) << i;
  EXPECT_EQ(m.ScreenPixel(1 + static_cast<int>(c.expected.size()), 0), kBackground);
}

// The transparent colour is compared as a whole word with the converted pixel. So 259 and -253,
// whose low byte is 3, do not match the byte 3, and on 16 bits the palette index 2 is transparent
// when its packed colour 528Ah is named. For 1-bit sources the comparison is with the foreground
// or background value: A5h is 10100101, so with background 0 transparent its zeros leave 200 and
// its ones draw 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transparency,
    testing::Values(
        TransparencyCase{
            "8 bits, colour 3", 19, Picture(8, 4, 1, Bytes({3, 5, 3, 7})), 1, 3, {200, 5, 200, 7}},
        TransparencyCase{"8 bits, off", 19, Picture(8, 4, 1, Bytes({3, 5, 3, 7})), 0, 3, {3, 5, 3, 7}},
        TransparencyCase{
            "8 bits, any non-zero switch", 19, Picture(8, 4, 1, Bytes({3, 5, 3, 7})), 2, 3, {200, 5, 200, 7}},
        TransparencyCase{"8 bits, colour 259 never matches",
                         19,
                         Picture(8, 4, 1, Bytes({3, 5, 3, 7})),
                         1,
                         259,
                         {3, 5, 3, 7}},
        TransparencyCase{"8 bits, colour -253 never matches",
                         19,
                         Picture(8, 4, 1, Bytes({3, 5, 3, 7})),
                         1,
                         -253,
                         {3, 5, 3, 7}},
        TransparencyCase{"1 bit, width 8, background 0 transparent",
                         19,
                         Picture(1, 8, 1, Bytes({0xA5})),
                         1,
                         0,
                         {15, 200, 15, 200, 200, 15, 200, 15}},
        TransparencyCase{"16 bits, word colour",
                         0x10E,
                         Picture(16, 4, 1, Words({0x1234, 3, 0x1234, 0x0034})),
                         1,
                         0x1234,
                         {200, 3, 200, 0x34}},
        TransparencyCase{"16 bits, converted 8-bit source",
                         0x10E,
                         Picture(8, 4, 1, Bytes({2, 0, 2, 0})),
                         1,
                         0x528A,
                         {200, 0, 200, 0}},
        TransparencyCase{
            "16 bits, 1-bit source", 0x10E, Picture(1, 4, 1, Bytes({0x50})), 1, 15, {0, 200, 0, 200}}));

struct DepthCase {
  const char* name;
  int16_t mode;
  std::string picture;  // 3 x 1
  std::vector<uint16_t> expected;
};

std::ostream& operator<<(std::ostream& out, const DepthCase& c) { return out << c.name; }

class SourceDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(SourceDepth, IsConvertedToTheScreen) {
  const DepthCase& c = GetParam();
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, c.mode);
  auto setEntry = [&](int i, uint8_t r, uint8_t g, uint8_t b) {
    m.lib.gs.palette[3 * i] = r;
    m.lib.gs.palette[3 * i + 1] = g;
    m.lib.gs.palette[3 * i + 2] = b;
  };
  // Only entries that the sources below use are set; their packed values are the ones worked out
  // in the PackColour test.
  setEntry(1, 255, 0, 0);
  setEntry(2, 80, 80, 80);
  setEntry(15, 255, 255, 255);
  setEntry(200, 8, 16, 248);
  rarido::DrawPicture(m.lib, 4, 3, c.picture);
  for (size_t i = 0; i < c.expected.size(); ++i)
    EXPECT_EQ(m.ScreenPixel(4 + static_cast<int>(i), 3), c.expected[i]) << i;
}

// 4-bit sources hold the left pixel in the high half of a byte: 12h, F0h are the indexes 1, 2 and
// 15, and the last half byte is unused. 24-bit pixels lie blue first, so 248, 16, 8 is red 8,
// green 16, blue 248 and packs to 089Fh. A 15-bit source goes to a 16-bit screen word for word. On
// an 8-bit screen 16-bit and 24-bit sources are read as one byte per pixel, so three bytes make
// three pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceDepth,
    testing::Values(
        DepthCase{"4 bits on 16", 0x111, Picture(4, 3, 1, Bytes({0x12, 0xF0})), {0xF800, 0x528A, 0xFFDF}},
        DepthCase{"4 bits on 15", 0x110, Picture(4, 3, 1, Bytes({0x12, 0xF0})), {0x7C00, 0x294A, 0x7FFF}},
        DepthCase{"8 bits on 16", 0x111, Picture(8, 3, 1, Bytes({200, 2, 1})), {0x089F, 0x528A, 0xF800}},
        DepthCase{"8 bits on 15", 0x110, Picture(8, 3, 1, Bytes({200, 2, 1})), {0x045F, 0x294A, 0x7C00}},
        DepthCase{"24 bits blue green red on 16",
                  0x111,
                  Picture(24, 3, 1, Bytes({248, 16, 8, 0, 0, 255, 80, 80, 80})),
                  {0x089F, 0xF800, 0x528A}},
        DepthCase{"24 bits on 15",
                  0x110,
                  Picture(24, 3, 1, Bytes({248, 16, 8, 0, 0, 255, 80, 80, 80})),
                  {0x045F, 0x7C00, 0x294A}},
        DepthCase{"15 bits on 16 unconverted",
                  0x111,
                  Picture(15, 3, 1, Words({0x7FFF, 1, 0x8000})),
                  {0x7FFF, 1, 0x8000}},
        DepthCase{"4 bits on 8", 0x101, Picture(4, 3, 1, Bytes({0x12, 0xF0})), {1, 2, 15}},
        DepthCase{"24 bits on 8 as bytes", 0x101, Picture(24, 3, 1, Bytes({248, 16, 8})), {248, 16, 8}},
        DepthCase{"16 bits on 8 as bytes", 0x101, Picture(16, 3, 1, Bytes({1, 2, 3})), {1, 2, 3}}));

TEST(DisplayDriver, OneBitPictureRunsOnAcrossRows) {
  // Width 10, height 2: 20 consecutive bits; the last 4 bits of the third byte
  // are not part of the picture.
  const std::string bits = Bytes({0xB3, 0x5C, 0xAF});
  // B3h, 5Ch, AFh written out in bits and cut after ten: row 1 begins at the third bit of 5Ch, as
  // rows are not padded to a whole byte.
  const std::string rows[2] = {"1011001101", "0111001010"};
  for (int16_t mode : {int16_t{19}, int16_t{0x10E}}) {
    SCOPED_TRACE(mode);
    DeviceMachine m;
    rarido::SetGraphicsMode(m.lib, mode);
    // Neither colour is 0, so a drawn background bit can be told from a pixel that was never
    // touched.
    m.lib.gs.monoForeColour = 5;
    m.lib.gs.monoBackColour = 9;
    rarido::DrawPicture(m.lib, 0, 0, Picture(1, 10, 2, bits));
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 10; ++column) {
        EXPECT_EQ(m.ScreenPixel(column, row), rows[row][column] == '1' ? 5 : 9) << column << "," << row;
      }
      EXPECT_EQ(m.ScreenPixel(10, row), 0);
    }
    // Clipped bits are skipped one by one: with the window starting at x = 3
    // the drawn pixels are columns 3..9 of each row.
    rarido::DrawLine(m.lib, 0, 0, 20, 1, 0, "BF");
    // Set after the erasing fill, so that the fill also reaches columns 0 to 2, which must then
    // stay 0.
    rarido::SetClipWindow(m.lib, 3, 0, 319, 199);
    rarido::DrawPicture(m.lib, 0, 0, Picture(1, 10, 2, bits));
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 10; ++column) {
        const uint16_t expected = column < 3 ? 0 : rows[row][column] == '1' ? 5 : 9;
        EXPECT_EQ(m.ScreenPixel(column, row), expected) << "clipped " << column << "," << row;
      }
    }
  }
}

// All four sides fall on the same pixel here, and nothing around it may be touched.
TEST(DisplayDriver, FrameRectangleOfOnePixel) {
  for (int16_t mode : {int16_t{19}, int16_t{0x111}}) {
    SCOPED_TRACE(mode);
    DeviceMachine m;
    rarido::SetGraphicsMode(m.lib, mode);
    rarido::DrawLine(m.lib, 5, 5, 5, 5, 12, "B");
    for (int y = 3; y <= 7; ++y) {
      for (int x = 3; x <= 7; ++x) EXPECT_EQ(m.ScreenPixel(x, y), x == 5 && y == 5 ? 12 : 0) << x << "," << y;
    }
  }
}

TEST(DisplayDriver, FrameRectangleTakesItsSidesFromWAndH) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  // After the header come the words x1 = 10, y1 = 10, x2 = 20, y2 = 15, w = 3 and h = 2. The last
  // two deliberately disagree with the corners, which would give 11 and 6.
  std::string block = rarido::PictureHeader(8, 0, 0) + Words({10, 10, 20, 15, 3, 2});
  rarido::CopyToTransfer(m.lib, block);
  rarido::SetFillColour(m.lib, 4);
  m.lib.regs.ax = 0x0700;
  rarido::CallDisplayDriver(m.lib);
  // The horizontal sides are w = 3 pixels long from x = 10 in rows 10 and 15; the vertical sides
  // are h = 2 pixels long from y = 10 in columns 10 and 20. The frame therefore stays open.
  std::vector<std::pair<int, int>> set = {{10, 10}, {11, 10}, {12, 10}, {10, 15}, {11, 15},
                                          {12, 15}, {10, 11}, {20, 10}, {20, 11}};
  for (int y = 8; y <= 17; ++y) {
    for (int x = 8; x <= 22; ++x) {
      const bool expected = std::find(set.begin(), set.end(), std::pair<int, int>{x, y}) != set.end();
      EXPECT_EQ(m.ScreenPixel(x, y), expected ? 4 : 0) << x << "," << y;
    }
  }
  // The driver writes the size of each side into the header as it goes, so afterwards it reads 1
  // wide and 2 high, a vertical side.
  rarido::CopyFromTransfer(m.lib, block);
  EXPECT_EQ(block.substr(1, 4), Bytes({1, 0, 2, 0}));  // the header of the last side
}

// A run that crosses a 64 KB boundary in the middle of a scan line: rows
// 101..103 of a 640 x 480 screen, x from 200 to 399 (8 bits: row 102 starts at
// FF00h, so the boundary falls at x = 256; 16 bits: rows 50..52, row 51 starts
// at FF00h, boundary at x = 128).
struct BankCase {
  int16_t mode;
  uint16_t granularityKB;
  const char* operation;
};

std::ostream& operator<<(std::ostream& out, const BankCase& c) {
  return out << "mode " << c.mode << ", " << c.granularityKB << " KB, " << c.operation;
}

class BankCrossing : public testing::TestWithParam<BankCase> {};

TEST_P(BankCrossing, ContinuesInTheNextBankWithOneBankCall) {
  const BankCase& c = GetParam();
  rarido::platform::VideoSettings video;
  video.granularityKB = c.granularityKB;
  DeviceMachine m(video);
  rarido::SetGraphicsMode(m.lib, c.mode);
  const bool words = m.lib.gs.extraPixelBytes != 0;
  const int16_t top = words ? 50 : 101;
  // The run must start left of x = 128 and end right of x = 256 so that its middle row crosses the
  // boundary in both pixel sizes.
  const int16_t left = 120, right = 399;
  const int width = right - left + 1;
  const size_t bytesPerPixel = words ? 2 : 1;
  auto value = [&](int x, int y) {
    return static_cast<uint16_t>(words ? 0x4000 + x * 3 + y : (x + y) % 250 + 1);
  };
  const std::string operation = c.operation;
  std::string picture = rarido::PictureHeader(m.lib.gs.bitsPerPixel, width, 3);
  for (int y = top; y < top + 3; ++y) {
    for (int x = left; x <= right; ++x) picture += words ? Words({value(x, y)}) : Bytes({value(x, y)});
  }
  // The pattern is stored straight into video memory, past the driver, so the bank selected by the
  // mode switch stays selected.
  if (operation == "grab") {
    std::span<uint8_t> memory = m.video().VideoMemory();
    for (int y = top; y < top + 3; ++y) {
      for (int x = left; x <= right; ++x) {
        const size_t at = static_cast<size_t>(y) * m.lib.gs.bytesPerLine + x * bytesPerPixel;
        memory[at] = static_cast<uint8_t>(value(x, y) & 0xFF);
        if (words) memory[at + 1] = static_cast<uint8_t>(value(x, y) >> 8);
      }
    }
  }
  // Counting starts after all the setup, so that only bank calls of the operation itself are
  // counted.
  m.CountBankCalls();
  if (operation == "fill") {
    rarido::DrawLine(m.lib, left, top, right, static_cast<int16_t>(top + 2), 0x7B, "BF");
  } else if (operation == "blit") {
    rarido::DrawPicture(m.lib, left, top, picture);
  } else {
    std::string captured;
    rarido::CapturePicture(m.lib, left, top, right, static_cast<int16_t>(top + 2), captured);
    EXPECT_EQ(captured, picture);
  }
  // The first row lies in the first 64 KB and the last row in the second, so one switch is enough;
  // choosing the bank anew for each row or pixel would also show here if it called the BIOS.
  EXPECT_EQ(m.bankCalls, 1);
  // currentBank is in granularity units, so one 64 KB step is bankStep and not always 1.
  EXPECT_EQ(m.lib.gs.currentBank, m.lib.gs.bankStep);
  for (int y = top - 1; y <= top + 3; ++y) {
    // The comparison takes in one pixel around the rectangle, to catch a run that is too long or
    // starts too early.
    for (int x = left - 1; x <= right + 1; ++x) {
      const bool inside = y >= top && y < top + 3 && x >= left && x <= right;
      uint16_t expected = 0;
      if (inside) expected = operation == "fill" ? 0x7B : value(x, y);
      ASSERT_EQ(m.ScreenPixel(x, y), expected) << x << "," << y;
    }
  }
  // Drawing again inside the bank now selected calls the BIOS no more.
  rarido::DrawLine(m.lib, 0, static_cast<int16_t>(top + 10), 20, static_cast<int16_t>(top + 10), 1, "BF");
  EXPECT_EQ(m.bankCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BankCrossing,
                         testing::Values(BankCase{0x101, 64, "fill"}, BankCase{0x101, 4, "fill"},
                                         BankCase{0x101, 64, "blit"}, BankCase{0x101, 4, "blit"},
                                         BankCase{0x101, 64, "grab"}, BankCase{0x101, 4, "grab"},
                                         BankCase{0x111, 64, "fill"}, BankCase{0x111, 4, "fill"},
                                         BankCase{0x111, 64, "blit"}, BankCase{0x111, 4, "blit"},
                                         BankCase{0x111, 64, "grab"}, BankCase{0x111, 4, "grab"}));

// Full-width "BF" bands of a 16-bit screen are one run through many banks:
// every pixel of the band takes the colour, its bytes in order, and nothing
// above or below it changes.
TEST(DisplayDriver, LongWordFillsCoverTheirBandExactly) {
  struct Case {
    uint16_t granularityKB;
    int16_t top, bottom;
  };
  // A row is 1280 bytes, so the full screen runs through ten 64 KB banks, the last one partly.
  // Rows 51 and 52 make the short case: they start at 65280, 256 bytes before the boundary.
  for (const Case c : {Case{64, 0, 479}, Case{64, 7, 300}, Case{4, 51, 52}, Case{4, 13, 466}}) {
    SCOPED_TRACE(testing::Message() << c.granularityKB << " KB, rows " << c.top << ".." << c.bottom);
    rarido::platform::VideoSettings video;
    video.granularityKB = c.granularityKB;
    DeviceMachine m(video);
    rarido::SetGraphicsMode(m.lib, 0x111);
    rarido::DrawLine(m.lib, 0, c.top, 639, c.bottom, static_cast<int16_t>(0xA55A), "BF");
    std::span<uint8_t> memory = m.video().VideoMemory();
    const size_t start = static_cast<size_t>(c.top) * 1280;
    const size_t end = static_cast<size_t>(c.bottom + 1) * 1280;
    for (size_t at = 0; at < 480 * 1280; ++at) {
      // Rows start at even addresses, so the low byte 5Ah belongs at each even address and A5h at
      // each odd one; a byte lost or repeated at a bank change would swap the two from there on.
      const uint8_t expected = at < start || at >= end ? 0 : (at % 2 == 0 ? 0x5A : 0xA5);
      ASSERT_EQ(memory[at], expected) << "byte " << at;
    }
  }
}

TEST(DisplayDriver, BankIsSelectedOnlyWhenItChanges) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 0x101);
  m.CountBankCalls();
  rarido::PutPixel(m.lib, 0, 0, 1);  // bank 0, as after the mode switch
  EXPECT_EQ(m.bankCalls, 0);
  // Row 200 starts at 200 * 640 = 128000, between 65536 and 131071, so both pixels share the
  // second bank and need one call between them.
  rarido::PutPixel(m.lib, 0, 200, 2);   // bank 1
  rarido::PutPixel(m.lib, 10, 200, 3);  // bank 1 again
  EXPECT_EQ(m.bankCalls, 1);
  rarido::PutPixel(m.lib, 0, 0, 4);  // back to bank 0
  EXPECT_EQ(m.bankCalls, 2);
  EXPECT_EQ(m.lib.gs.currentBank, 0);
  // Read from memory directly, these bytes show that skipping a bank call did not send a pixel to
  // the wrong bank.
  EXPECT_EQ(m.VideoByte(200 * 640), 2);
  EXPECT_EQ(m.VideoByte(200 * 640 + 10), 3);
  EXPECT_EQ(m.VideoByte(0), 4);
}

}  // namespace
