// The BMP reader and writer.

#include <gtest/gtest.h>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

constexpr int16_t kPoison = 0xAA;

struct RowLengthCase {
  int width;
  int depth;
  int rowBytes;
};

// Rows are read with the standard length: the second row drawn must start
// exactly where the first one's fill ends.
TEST(BmpReader, ReadsRowsOfTheStandardLength) {
  const RowLengthCase cases[] = {{3, 8, 4}, {9, 4, 8}, {33, 1, 8}, {5, 24, 16}, {4, 8, 4}};
  for (const RowLengthCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " pixels at depth " << c.depth);
    ImagesLibrary t(kVesa640x480x16);
    std::vector<Rgb8> table = c.depth <= 8 ? TestColours(1 << c.depth) : std::vector<Rgb8>{};
    // Bottom row all zero bits, fill bytes 0xFF; top row all one bits.
    std::string bottom = Repeat(0, static_cast<size_t>((c.width * c.depth + 7) / 8));
    bottom += Repeat(0xFF, static_cast<size_t>(c.rowBytes) - bottom.size());
    std::string top = Repeat(0xFF, static_cast<size_t>(c.rowBytes));
    t.LoadBytes("P.BMP", BmpFile(c.width, 2, c.depth, table, bottom + top), 10, 20);
    int16_t topColour = t.Pixel(10, 20);
    int16_t bottomColour = t.Pixel(10, 21);
    EXPECT_NE(topColour, bottomColour);
    for (int x = 0; x < c.width; ++x) {
      EXPECT_EQ(t.Pixel(10 + x, 20), topColour) << x;
      EXPECT_EQ(t.Pixel(10 + x, 21), bottomColour) << x;
    }
  }
}

TEST(BmpReader, DrawsBottomRowFirstWithItsColourTable) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  std::vector<Rgb8> table = TestColours(256);
  t.LoadBytes("P.BMP", BmpFile(3, 2, 8, table, Bytes({1, 2, 3, 0xEE, 4, 5, 6, 0xEE})), 7, 9);
  EXPECT_EQ(t.Row(7, 9, 4), (std::vector<int16_t>{4, 5, 6, kPoison}));
  EXPECT_EQ(t.Row(7, 10, 4), (std::vector<int16_t>{1, 2, 3, kPoison}));
  EXPECT_EQ(t.Palette(200), table[200]);
  EXPECT_EQ(t.Dac(200), (Rgb8{table[200].red / 4, table[200].green / 4, table[200].blue / 4}));
}

TEST(BmpReader, OneBitPicturesUseTheMonoColoursOfTheScreenDepth) {
  struct Case {
    int16_t mode;
    int16_t fore;
    int16_t back;
  };
  const Case cases[] = {{kVesa640x480x8, 1, 0}, {kVesa640x480x15, 0x7FFF, 0}, {kVesa640x480x16, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ImagesLibrary t(c.mode);
    t.lib.gs.monoForeColour = 33;
    t.lib.gs.monoBackColour = 44;
    t.LoadBytes("P.BMP", BmpFile(8, 1, 1, {{1, 2, 3}, {4, 5, 6}}, Bytes({0xA0, 0, 0, 0})), 0, 50);
    EXPECT_EQ(t.lib.gs.monoForeColour, c.fore);
    EXPECT_EQ(t.lib.gs.monoBackColour, c.back);
    EXPECT_EQ(t.Row(0, 50, 3), (std::vector<int16_t>{c.fore, c.back, c.fore}));
    EXPECT_EQ(t.Palette(1), (Rgb8{4, 5, 6}));
  }
}

TEST(BmpReader, RefusesAndLimits) {
  struct Case {
    const char* name;
    std::string bytes;
    bool paletteEntry1Set;
  };
  const std::vector<Rgb8> two = {{1, 2, 3}, {4, 5, 6}};
  const std::vector<Rgb8> four = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  std::vector<Rgb8> sixteen = four;
  for (const Rgb8& c : TestColours(12)) sixteen.push_back(c);
  const Case cases[] = {
      {"not BM", "BA" + BmpFile(4, 1, 8, TestColours(256), Repeat(1, 4)).substr(2), false},
      {"negative height", BmpFile(4, -1, 1, two, Repeat(0xFF, 4)), true},
      {"zero width", BmpFile(0, 1, 1, two, Repeat(0xFF, 4)), true},
      {"depth 2 loads its four entries only", BmpFile(4, 1, 2, four, Repeat(0xFF, 4)), true},
      // Entries 0 and 1 are whole, entry 2 is cut.
      {"ends inside the colour table", BmpFile(4, 1, 4, sixteen, "").substr(0, 54 + 8 + 2), true},
      {"ends before the header is complete", BmpFile(4, 1, 1, two, "").substr(0, 20), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    Rgb8 before = t.Palette(1);
    t.LoadBytes("P.BMP", c.bytes);
    EXPECT_EQ(t.Row(0, 0, 4), (std::vector<int16_t>{kPoison, kPoison, kPoison, kPoison}));
    EXPECT_EQ(t.Palette(1) == Rgb8({4, 5, 6}), c.paletteEntry1Set) << t.Palette(1) << " before " << before;
  }
}

TEST(BmpReader, ShortFileDrawsTheRowsItHoldsCompletely) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // Three rows promised, one and a half there: the bottom row is drawn.
  t.LoadBytes("P.BMP", BmpFile(4, 3, 8, TestColours(256), Bytes({1, 2, 3, 4, 5, 6})));
  EXPECT_EQ(t.Row(0, 2, 4), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(t.Row(0, 1, 4), (std::vector<int16_t>{kPoison, kPoison, kPoison, kPoison}));
}

TEST(BmpReader, HugeRowsAreDrawnWhereTheyMeetTheScreen) {
  ImagesLibrary t(kVesa640x480x16);
  // 30000 pixels of 24 bits do not fit one picture string.
  std::string row;
  for (int x = 0; x < 30000; ++x) row += Bytes({x & 0xFF, 0, 0});
  t.LoadBytes("P.BMP", BmpFile(30000, 1, 24, {}, row), -20000, 5);
  int16_t expected = 0;
  rarido::RgbToColour16(t.lib, 0, 0, static_cast<int16_t>(20000 & 0xFF), expected);
  EXPECT_EQ(t.Pixel(0, 5), expected);
  rarido::RgbToColour16(t.lib, 0, 0, static_cast<int16_t>(20639 & 0xFF), expected);
  EXPECT_EQ(t.Pixel(639, 5), expected);
}

TEST(BmpWriter, TenByTwoOnAnEightBitScreen) {
  ImagesLibrary t(kVesa640x480x8);
  for (int x = 0; x < 10; ++x) {
    rarido::PutPixel(t.lib, static_cast<int16_t>(20 + x), 30, static_cast<int16_t>(x + 1));
    rarido::PutPixel(t.lib, static_cast<int16_t>(20 + x), 31, static_cast<int16_t>(x + 100));
  }
  rarido::ApplyPictureColour(t.lib, 7, 200, 201, 202);
  rarido::SavePicture(t.lib, 20, 30, 29, 31, "OUT.BMP");
  std::string file = t.Read("OUT.BMP");
  ASSERT_EQ(file.size(), 1078u + 24u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(file.substr(2, 4), U32(1102));
  EXPECT_EQ(file.substr(10, 4), U32(1078));
  EXPECT_EQ(file.substr(14, 4), U32(40));
  EXPECT_EQ(file.substr(18, 8), U32(10) + U32(2));
  EXPECT_EQ(file.substr(26, 4), U16(1) + U16(8));
  EXPECT_EQ(file.substr(38, 8), U32(2834) + U32(2834));
  EXPECT_EQ(file.substr(54 + 4 * 7, 4), Bytes({202, 201, 200, 0}));
  std::string bottom, top;
  for (int x = 0; x < 10; ++x) bottom.push_back(static_cast<char>(x + 100));
  for (int x = 0; x < 10; ++x) top.push_back(static_cast<char>(x + 1));
  EXPECT_EQ(file.substr(1078, 12), bottom + "  ");
  EXPECT_EQ(file.substr(1090, 12), top + "  ");
}

TEST(BmpWriter, SixteenColourScreensWriteFourBitRowsAndSixteenEntries) {
  ImagesLibrary t(kMode640x480x4);
  for (int x = 0; x < 3; ++x)
    rarido::PutPixel(t.lib, static_cast<int16_t>(x), 0, static_cast<int16_t>(x + 1));
  rarido::SavePicture(t.lib, 0, 0, 2, 0, "OUT.BMP");
  std::string file = t.Read("OUT.BMP");
  ASSERT_EQ(file.size(), 54u + 64u + 4u);
  EXPECT_EQ(file.substr(28, 2), U16(4));
  EXPECT_EQ(file.substr(118, 4), Bytes({0x12, 0x30, ' ', ' '}));
}

TEST(BmpWriter, DirectColourScreensLeaveAnEmptyFile) {
  for (int16_t mode : {kVesa640x480x15, kVesa640x480x16}) {
    SCOPED_TRACE(mode);
    ImagesLibrary t(mode);
    t.Write("OUT.BMP", "old contents");
    rarido::SavePicture(t.lib, 0, 0, 9, 9, "OUT.BMP");
    ASSERT_TRUE(t.Exists("OUT.BMP"));
    EXPECT_EQ(t.Read("OUT.BMP"), "");
  }
}

TEST(BmpWriter, SaveThenLoadLeavesTheScreenUnchanged) {
  for (int16_t mode : {kVesa640x480x8, kMode640x480x4}) {
    SCOPED_TRACE(mode);
    ImagesLibrary t(mode);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 13; ++x)
        rarido::PutPixel(t.lib, static_cast<int16_t>(40 + x), static_cast<int16_t>(60 + y),
                         static_cast<int16_t>((x * 7 + y * 3) % (mode == kMode640x480x4 ? 16 : 256)));
    std::vector<int16_t> before = t.Screen();
    rarido::SavePicture(t.lib, 40, 60, 52, 71, "ROUND.BMP");
    t.Fill(40, 60, 52, 71, 0);
    t.Load("ROUND.BMP", 40, 60);
    EXPECT_EQ(t.Screen(), before);
  }
}

}  // namespace
}  // namespace images_tests
