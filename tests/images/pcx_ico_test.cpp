// The PCX and ICO readers.

#include <gtest/gtest.h>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

constexpr int16_t kPoison = 0xAA;

struct PcxFields {
  int depth = 8;
  int version = 5;
  int manufacturer = 10;
  int encoding = 1;
  int planes = 1;
  int bytesPerLine = -1;  // -1: the width rounded up to even
};

// A PCX header (128 bytes) with the given maximum coordinates.
std::string PcxHeader(int xMax, int yMax, const PcxFields& f = {}) {
  int bytesPerLine = f.bytesPerLine >= 0 ? f.bytesPerLine : (xMax + 2) / 2 * 2;
  std::string header =
      Bytes({f.manufacturer, f.version, f.encoding, f.depth}) + U16(0) + U16(0) + U16(xMax) + U16(yMax);
  header.resize(65, '\0');
  header += Bytes({f.planes}) + U16(bytesPerLine);
  header.resize(128, '\0');
  return header;
}

std::string PcxPalette(const std::vector<Rgb8>& colours) {
  std::string out;
  for (const Rgb8& c : colours) out += Bytes({c.red, c.green, c.blue});
  return out;
}

TEST(PcxReader, DecodesRunsAndLoadsThePaletteAtTheEnd) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  std::vector<Rgb8> colours = TestColours(256);
  // 3 x 2: rows of 4 bytes. Row 0: run of 3 x 7, literal 9. Row 1: literal 1,
  // a run of count 0 (no pixels), a run of 5 x 2 cut at the row end.
  std::string data = Bytes({0xC3, 7, 9, 1, 0xC0, 55, 0xC5, 2});
  t.LoadBytes("P.PCX", PcxHeader(2, 1) + data + Bytes({0x0C}) + PcxPalette(colours), 30, 40);
  EXPECT_EQ(t.Row(30, 40, 4), (std::vector<int16_t>{7, 7, 7, kPoison}));
  EXPECT_EQ(t.Row(30, 41, 4), (std::vector<int16_t>{1, 2, 2, kPoison}));
  EXPECT_EQ(t.Pixel(30, 42), kPoison);
  EXPECT_EQ(t.Palette(255), colours[255]);
}

TEST(PcxReader, OddWidthsAreDecodedWithEvenRowLengths) {
  ImagesLibrary t(kVesa640x480x8);
  std::string data;
  for (int k = 0; k < 2; ++k)
    for (int x = 0; x < 322; ++x) data.push_back(static_cast<char>((x + k) % 0xC0));
  t.LoadBytes("P.PCX", PcxHeader(320, 1) + data + PcxPalette(TestColours(256)), 0, 0);
  EXPECT_EQ(t.Pixel(320, 0), 320 % 0xC0);
  // The 322nd byte of each row is the fill byte, not drawn.
  EXPECT_EQ(t.Pixel(0, 1), 1);
  EXPECT_EQ(t.Pixel(320, 1), 321 % 0xC0);
}

// The second row must start where the bytes-per-line field says when it is
// from the width to the width rounded up to 4, else after the even length.
TEST(PcxReader, RowLengthFromTheBytesPerLineField) {
  struct Case {
    int bytesPerLine;
    int rowBytes;
  };
  const Case cases[] = {{5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 6}, {4, 6}, {0, 6}, {65535, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytesPerLine);
    ImagesLibrary t(kVesa640x480x8);
    std::string data;
    for (int i = 0; i < 2 * c.rowBytes; ++i) data.push_back(static_cast<char>(i + 1));
    t.LoadBytes("P.PCX",
                PcxHeader(4, 1, {.bytesPerLine = c.bytesPerLine}) + data + PcxPalette(TestColours(256)));
    EXPECT_EQ(t.Row(0, 0, 5), (std::vector<int16_t>{1, 2, 3, 4, 5}));
    std::vector<int16_t> second;
    for (int i = 0; i < 5; ++i) second.push_back(static_cast<int16_t>(c.rowBytes + 1 + i));
    EXPECT_EQ(t.Row(0, 1, 5), second);
  }
}

TEST(PcxReader, FillsA320By200Screen) {
  ImagesLibrary t(kMode320x200x8);
  t.FillScreen(kPoison);
  std::string data;
  for (int y = 0; y < 200; ++y)
    for (int k = 0; k < 5; ++k) data += Bytes({0xC0 + 63, y % 0xC0, 0xC0 + 1, k});
  t.LoadBytes("P.PCX", PcxHeader(319, 199) + data + PcxPalette(TestColours(256)));
  EXPECT_EQ(t.Pixel(0, 0), 0);
  EXPECT_EQ(t.Pixel(319, 199), 4);
  EXPECT_EQ(t.Pixel(100, 150), 150);
}

TEST(PcxReader, RefusedFilesChangeNeitherPaletteNorScreen) {
  struct Case {
    const char* name;
    std::string header;
  };
  const Case cases[] = {
      {"depth 4", PcxHeader(3, 0, {.depth = 4})},
      {"depth 1", PcxHeader(3, 0, {.depth = 1})},
      {"version 3", PcxHeader(3, 0, {.version = 3})},
      {"manufacturer 11", PcxHeader(3, 0, {.manufacturer = 11})},
      {"encoding 0", PcxHeader(3, 0, {.encoding = 0})},
      {"no plane", PcxHeader(3, 0, {.planes = 0})},
      {"three planes", PcxHeader(3, 0, {.planes = 3})},
      {"four planes", PcxHeader(3, 0, {.planes = 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    Rgb8 before = t.Palette(3);
    t.LoadBytes("P.PCX", c.header + Bytes({1, 2, 3, 4}) + PcxPalette(TestColours(256)));
    EXPECT_EQ(t.Palette(3), before);
    EXPECT_EQ(t.Row(0, 0, 4), (std::vector<int16_t>{kPoison, kPoison, kPoison, kPoison}));
  }
}

TEST(PcxReader, StopsAtTheEndOfThePixelData) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // Three rows promised, one and a half in the file: the run of the second row
  // lacks its value byte, which would be the palette's first byte.
  t.LoadBytes("P.PCX", PcxHeader(1, 2) + Bytes({5, 6, 7, 0xC1}) + PcxPalette(TestColours(256)));
  EXPECT_EQ(t.Row(0, 0, 2), (std::vector<int16_t>{5, 6}));
  EXPECT_EQ(t.Row(0, 1, 2), (std::vector<int16_t>{kPoison, kPoison}));
  // Too short to hold a palette: nothing at all.
  Rgb8 before = t.Palette(0);
  t.LoadBytes("Q.PCX", PcxHeader(1, 0) + Bytes({1, 2}));
  EXPECT_EQ(t.Palette(0), before);
}

TEST(PcxReader, FilesStartingWithBAreBitmaps) {
  ImagesLibrary t(kVesa640x480x8);
  t.LoadBytes("P.PCX", BmpFile(2, 1, 8, TestColours(256), Bytes({9, 8, 0, 0})), 4, 4);
  EXPECT_EQ(t.Row(4, 4, 2), (std::vector<int16_t>{9, 8}));
}

// An icon file: directory entry at 6, colour table at 142, bitmap at 206.
std::string IconFile(int width, int height, int colours, const std::string& bitmap) {
  std::string file = U16(0) + U16(1) + U16(1) + Bytes({width, height, colours});
  file.resize(142, '\0');
  for (int i = 0; i < colours; ++i) file += Bytes({i * 3, i * 5, i * 7, 0});
  file.resize(206, '\0');
  return file + bitmap;
}

TEST(IcoReader, DrawsTheBitmapBottomRowFirst) {
  ImagesLibrary t(kVesa640x480x8);
  std::string bitmap;
  for (int r = 0; r < 32; ++r) bitmap += Repeat(((r % 16) << 4) | ((r + 1) % 16), 16);
  t.LoadBytes("P.ICO", IconFile(32, 32, 16, bitmap), 100, 50);
  EXPECT_EQ(t.Row(100, 81, 2), (std::vector<int16_t>{0, 1}));   // the file's first row
  EXPECT_EQ(t.Row(130, 50, 2), (std::vector<int16_t>{15, 0}));  // its last, row 31
  EXPECT_EQ(t.Palette(15), (Rgb8{15 * 7, 15 * 5, 15 * 3}));
}

TEST(IcoReader, RowLengthIsHalfTheWidthRoundedToEven) {
  struct Case {
    int width;
    int rowBytes;
  };
  const Case cases[] = {{16, 8}, {5, 2}, {3, 2}, {7, 4}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    // Bottom row bytes 0x12 0x34 ..., top row bytes 0x56 ...
    std::string bottom, top;
    for (int i = 0; i < c.rowBytes; ++i) bottom.push_back(static_cast<char>(0x12 + i * 0x22));
    for (int i = 0; i < c.rowBytes; ++i) top.push_back(static_cast<char>(0x9A + i * 0x11));
    t.LoadBytes("P.ICO", IconFile(c.width, 2, 16, bottom + top), 0, 10);
    std::vector<int16_t> expectedTop, expectedBottom;
    for (int x = 0; x < c.width; ++x) {
      auto nibble = [&](const std::string& row) -> int16_t {
        size_t at = static_cast<size_t>(x / 2);
        if (at >= row.size()) return 0;  // the nibble the file lacks
        uint8_t byte = static_cast<uint8_t>(row[at]);
        return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
      };
      expectedTop.push_back(nibble(top));
      expectedBottom.push_back(nibble(bottom));
    }
    EXPECT_EQ(t.Row(0, 10, c.width), expectedTop);
    EXPECT_EQ(t.Row(0, 11, c.width), expectedBottom);
  }
}

TEST(IcoReader, ShortFilesAndEmptyColourTables) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  Rgb8 before = t.Palette(1);
  t.LoadBytes("A.ICO", IconFile(2, 2, 0, Bytes({0x12})));
  EXPECT_EQ(t.Palette(1), before);
  EXPECT_EQ(t.Row(0, 1, 2), (std::vector<int16_t>{1, 2}));  // only the bottom row is in the file
  EXPECT_EQ(t.Row(0, 0, 2), (std::vector<int16_t>{kPoison, kPoison}));
  // Ends inside the colour table: its two whole entries are set, nothing drawn.
  Rgb8 third = t.Palette(2);
  t.LoadBytes("B.ICO", IconFile(2, 2, 16, "").substr(0, 150), 0, 5);
  EXPECT_EQ(t.Palette(1), (Rgb8{7, 5, 3}));
  EXPECT_EQ(t.Palette(2), third);
  EXPECT_EQ(t.Row(0, 5, 2), (std::vector<int16_t>{kPoison, kPoison}));
  t.LoadBytes("C.ICO", Bytes({0, 0, 1}), 0, 5);
  EXPECT_EQ(t.Row(0, 5, 2), (std::vector<int16_t>{kPoison, kPoison}));
}

}  // namespace
}  // namespace images_tests
