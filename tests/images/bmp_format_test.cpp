// The BMP reader and writer.

#include <gtest/gtest.h>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

// Pictures built byte by byte are loaded onto palette and direct colour screens, and the pixels
// and palette entries left there are compared with known values. The writer tests go the other
// way: they draw pixels, save a rectangle, and check the bytes of the file or load it again. A new
// library object is made for each case, so screen, palette and mono colours do not carry over
// between cases. Where untouched pixels matter, the screen is filled with the poison value before
// the load, and rows are often read back one pixel wider than the picture.
constexpr int16_t kPoison = 0xAA;

// The row length is width times depth in bits, rounded up to a multiple of 4 bytes: 33 pixels at
// depth 1 take 5 bytes, so 8; 5 pixels at depth 24 take 15 bytes, so 16.
struct RowLengthCase {
  int width;
  int depth;
  int rowBytes;
};

// Rows are read with the standard length: the second row drawn must start
// exactly where the first one's fill ends.
TEST(BmpReader, ReadsRowsOfTheStandardLength) {
  // Four of these shapes need fill bytes. Four pixels at depth 8 end exactly on the boundary, so
  // there no byte may be skipped.
  const RowLengthCase cases[] = {{3, 8, 4}, {9, 4, 8}, {33, 1, 8}, {5, 24, 16}, {4, 8, 4}};
  for (const RowLengthCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " pixels at depth " << c.depth);
    ImagesLibrary t(kVesa640x480x16);
    // A table of 2^depth entries is given up to depth 8 only; at depth 24 the row bytes are the
    // colours themselves.
    std::vector<Rgb8> table = c.depth <= 8 ? TestColours(1 << c.depth) : std::vector<Rgb8>{};
    // Bottom row all zero bits, fill bytes 0xFF; top row all one bits.
    std::string bottom = Repeat(0, static_cast<size_t>((c.width * c.depth + 7) / 8));
    // With fill of 0xFF, a fill byte drawn as a bottom pixel would show the top row's colour. For
    // 33 pixels at depth 1, 5 zero bytes are followed by 3 of these.
    bottom += Repeat(0xFF, static_cast<size_t>(c.rowBytes) - bottom.size());
    std::string top = Repeat(0xFF, static_cast<size_t>(c.rowBytes));
    t.LoadBytes("P.BMP", BmpFile(c.width, 2, c.depth, table, bottom + top), 10, 20);
    int16_t topColour = t.Pixel(10, 20);
    int16_t bottomColour = t.Pixel(10, 21);
    // Only a difference is asked for, because the values depend on the test table and on the
    // conversion to 16-bit colours. Without this check the loop below would also pass on a screen
    // of one colour.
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
  // Three pixels at depth 8 need one fill byte, 0xEE here. The row 1, 2, 3 comes first in the file
  // and so lands on the lower line, y = 10.
  t.LoadBytes("P.BMP", BmpFile(3, 2, 8, table, Bytes({1, 2, 3, 0xEE, 4, 5, 6, 0xEE})), 7, 9);
  EXPECT_EQ(t.Row(7, 9, 4), (std::vector<int16_t>{4, 5, 6, kPoison}));
  EXPECT_EQ(t.Row(7, 10, 4), (std::vector<int16_t>{1, 2, 3, kPoison}));
  EXPECT_EQ(t.Palette(200), table[200]);
  // DAC components have six bits, so the 8-bit values are divided by 4 (255 becomes 63), while the
  // palette keeps them whole.
  EXPECT_EQ(t.Dac(200), (Rgb8{table[200].red / 4, table[200].green / 4, table[200].blue / 4}));
}

TEST(BmpReader, OneBitPicturesUseTheMonoColoursOfTheScreenDepth) {
  struct Case {
    int16_t mode;
    int16_t fore;
    int16_t back;
  };
  // Set pixels get colour 1 on the palette screen and the value with all colour bits set on the
  // others: 0x7FFF for 15 bits, and 0xFFFF, which is -1 as int16_t, for 16.
  const Case cases[] = {{kVesa640x480x8, 1, 0}, {kVesa640x480x15, 0x7FFF, 0}, {kVesa640x480x16, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ImagesLibrary t(c.mode);
    // 33 and 44 differ from all expected results, so the checks below show that loading replaces
    // both fields.
    t.lib.gs.monoForeColour = 33;
    t.lib.gs.monoBackColour = 44;
    // 0xA0 is 1010 0000 in binary, so the first three pixels are set, clear, set. Three zero bytes
    // fill the row to its 4-byte length.
    t.LoadBytes("P.BMP", BmpFile(8, 1, 1, {{1, 2, 3}, {4, 5, 6}}, Bytes({0xA0, 0, 0, 0})), 0, 50);
    EXPECT_EQ(t.lib.gs.monoForeColour, c.fore);
    EXPECT_EQ(t.lib.gs.monoBackColour, c.back);
    EXPECT_EQ(t.Row(0, 50, 3), (std::vector<int16_t>{c.fore, c.back, c.fore}));
    // The file's table reaches the palette on the direct colour screens too, although their set
    // pixels are not drawn in 4, 5, 6.
    EXPECT_EQ(t.Palette(1), (Rgb8{4, 5, 6}));
  }
}

// Refused files draw nothing and leave the palette as it was; a zero-sized
// picture or a short colour table still sets the entries it has.
TEST(BmpReader, RefusesAndLimits) {
  struct Case {
    const char* name;
    std::string bytes;
    bool paletteEntry1Set;
  };
  // Each table used below has 4, 5, 6 in entry 1, so a single comparison after the load tells
  // whether the table was taken.
  const std::vector<Rgb8> two = {{1, 2, 3}, {4, 5, 6}};
  const std::vector<Rgb8> four = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  std::vector<Rgb8> sixteen = four;
  for (const Rgb8& c : TestColours(12)) sixteen.push_back(c);
  std::vector<Rgb8> full = TestColours(256);
  full[1] = {4, 5, 6};
  const std::string row8 = Repeat(1, 4);
  // Depths 16 and 32 declare two used colours, so there is a table that would change entry 1 if it
  // were read. 32768 is one more than a signed 16-bit number can hold; -32768 fits, but its
  // positive counterpart does not. The cut table ends at 54 + 8 + 2: 14 + 40 header bytes, two
  // 4-byte entries and half of the third.
  const Case cases[] = {
      {"not BM", "BA" + BmpFile(4, 1, 8, full, row8).substr(2), false},
      {"zero width", BmpFile(0, 1, 1, two, Repeat(0xFF, 4)), true},
      {"zero height", BmpFile(4, 0, 1, two, Repeat(0xFF, 4)), true},
      {"depth 2", BmpFile(4, 1, 2, four, Repeat(0xFF, 4)), false},
      {"depth 16", BmpFile(2, 1, 16, two, Repeat(0xFF, 4), {.coloursUsed = 2}), false},
      {"depth 32", BmpFile(1, 1, 32, two, Repeat(0xFF, 4), {.coloursUsed = 2}), false},
      {"bit fields", BmpFile(4, 1, 8, full, row8, {.compression = 3}), false},
      {"JPEG", BmpFile(4, 1, 8, full, row8, {.compression = 4}), false},
      {"PNG", BmpFile(4, 1, 8, full, row8, {.compression = 5}), false},
      {"Huffman in an OS/2 header",
       BmpFile(4, 1, 1, two, Repeat(0xFF, 4), {.headerBytes = 64, .compression = 3}), false},
      {"run-length 8 at depth 4", BmpFile(4, 1, 4, sixteen, Bytes({4, 0x11, 0, 1}), {.compression = 1}),
       false},
      {"run-length 4 at depth 8", BmpFile(4, 1, 8, full, Bytes({4, 1, 0, 1}), {.compression = 2}), false},
      {"width 32768", BmpFile(32768, 1, 8, full, Repeat(1, 32768)), false},
      {"height 32768", BmpFile(4, 32768, 8, full, row8), false},
      {"height -32768", BmpFile(4, -32768, 8, full, row8), false},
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
    // The false cases need a starting palette whose entry 1 is not already 4, 5, 6; the old value
    // is printed so that a failure can be told from such a clash.
    EXPECT_EQ(t.Palette(1) == Rgb8({4, 5, 6}), c.paletteEntry1Set) << t.Palette(1) << " before " << before;
  }
}

// Where the colour table and the rows are, and how many entries the table
// has, as each header kind and its fields say. Every case is a 2 x 2 picture
// at depth 8 whose rows hold 1, 2 (bottom) and 3, 4 (top).
TEST(BmpReader, ColourTableAndRowsWhereTheHeaderPutsThem) {
  struct Case {
    const char* name;
    std::string bytes;
    int entries;  // entries taken from the file; the others stay as they were
  };
  const std::vector<Rgb8> full = TestColours(256);
  const std::vector<Rgb8> sixteen(full.begin(), full.begin() + 16);
  const std::vector<Rgb8> three(full.begin(), full.begin() + 3);
  // Two pixels and two fill bytes make a row. All four pixel values differ, so a wrong start or a
  // swapped row order shows up.
  const std::string rows = Bytes({1, 2, 0, 0, 3, 4, 0, 0});
  const std::string gap = Repeat(0xEE, 6);
  // With 256 entries of 4 bytes the rows begin at 54 + 1024 = 1078, and the gap moves them to
  // 1084. An offset of 54 + 64 leaves room for only 16 entries, although depth 8 allows 256.
  // Offsets past the end or before the table cannot be used, and the rows are then expected right
  // after the table. 300 used colours count as 256, the most that depth 8 can address.
  const Case cases[] = {
      {"124-byte header", BmpFile(2, 2, 8, full, rows, {.headerBytes = 124}), 256},
      {"108-byte header", BmpFile(2, 2, 8, full, rows, {.headerBytes = 108}), 256},
      {"56-byte header", BmpFile(2, 2, 8, full, rows, {.headerBytes = 56}), 256},
      {"64-byte OS/2 header", BmpFile(2, 2, 8, full, rows, {.headerBytes = 64}), 256},
      // The table starts where a longer header keeps compression and colours
      // used: neither field is read.
      {"16-byte OS/2 header", BmpFile(2, 2, 8, full, rows, {.headerBytes = 16}), 256},
      {"12-byte core header with 3-byte entries", BmpFile(2, 2, 8, full, rows, {.headerBytes = 12}), 256},
      {"header of another size is read as the 40-byte one", BmpFile(2, 2, 8, full, rows, {.headerBytes = 0}),
       256},
      {"colours used, rows after the table",
       BmpFile(2, 2, 8, three, rows, {.coloursUsed = 3, .dataOffset = 0}), 3},
      {"colours used over 2^depth", BmpFile(2, 2, 8, full, rows, {.coloursUsed = 300, .dataOffset = 0}), 256},
      {"rows at the data offset after a gap",
       BmpFile(2, 2, 8, full, gap + rows, {.dataOffset = 54 + 1024 + 6}), 256},
      {"data offset inside the table cuts it", BmpFile(2, 2, 8, sixteen, rows, {.dataOffset = 54 + 64}), 16},
      {"data offset past the end of the file", BmpFile(2, 2, 8, full, rows, {.dataOffset = 100000}), 256},
      {"data offset before the table", BmpFile(2, 2, 8, full, rows, {.dataOffset = 20}), 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    std::vector<Rgb8> before;
    // The old palette must be copied before the load, since a short table replaces only its own
    // entries.
    for (int i = 0; i < 256; ++i) before.push_back(t.Palette(i));
    t.LoadBytes("P.BMP", c.bytes, 5, 6);
    EXPECT_EQ(t.Row(5, 6, 3), (std::vector<int16_t>{3, 4, kPoison}));
    EXPECT_EQ(t.Row(5, 7, 3), (std::vector<int16_t>{1, 2, kPoison}));
    for (int i = 0; i < 256; ++i) {
      // Reading too many entries would turn row bytes into colours: with 16 entries, the bytes 1,
      // 2, 0, 0 would become entry 16.
      EXPECT_EQ(t.Palette(i), i < c.entries ? full[static_cast<size_t>(i)] : before[static_cast<size_t>(i)])
          << "entry " << i;
    }
  }
}

TEST(BmpReader, TopDownRowsAreDrawnFromYDownwards) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // A negative height means that the first row in the file is the top one, so 1, 2 goes to y = 6
  // and 5, 6 to y = 8.
  t.LoadBytes("P.BMP", BmpFile(2, -3, 8, TestColours(256), Bytes({1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0})), 5,
              6);
  EXPECT_EQ(t.Row(5, 5, 2), (std::vector<int16_t>{kPoison, kPoison}));
  EXPECT_EQ(t.Row(5, 6, 2), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(t.Row(5, 7, 2), (std::vector<int16_t>{3, 4}));
  EXPECT_EQ(t.Row(5, 8, 2), (std::vector<int16_t>{5, 6}));
  EXPECT_EQ(t.Row(5, 9, 2), (std::vector<int16_t>{kPoison, kPoison}));
  // A short file holds the top rows.
  t.FillScreen(kPoison);
  // The screen is poisoned again because the first load left 3, 4 at y = 7. Here both pixels of
  // the second row are present but its two fill bytes are not, and the row is not drawn.
  t.LoadBytes("Q.BMP", BmpFile(2, -3, 8, TestColours(256), Bytes({1, 2, 0, 0, 3, 4})), 5, 6);
  EXPECT_EQ(t.Row(5, 6, 2), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(t.Row(5, 7, 2), (std::vector<int16_t>{kPoison, kPoison}));
}

// Run-length rows, drawn at (0, 0) on a poisoned screen. Expected rows are
// top to bottom; U marks a pixel left as it was.
TEST(BmpReader, RunLengthRows) {
  // No palette index is negative, so -1 cannot be mistaken for an expected pixel; it is replaced
  // by the screen's poison value before comparing.
  constexpr int U = -1;
  struct Picture {
    int depth;
    int width;
    int height;
  };
  // 8-bit pictures of four columns and three lines, 4-bit ones of five or
  // seven columns and two lines; bottom-up unless the height is negative.
  constexpr Picture k8{8, 4, 3};
  constexpr Picture k8TopDown{8, 4, -3};
  constexpr Picture k4{4, 5, 2};
  constexpr Picture k4Wide{4, 7, 2};
  struct Case {
    const char* name;
    Picture picture;
    std::string data;
    // Listed in screen order, so for bottom-up pictures the first line in the data is the last row
    // here.
    std::vector<std::vector<int>> rows;
    int16_t mode = kVesa640x480x8;
  };
  // A pair with a count above 0 is a run. After a 0 byte, 0 ends the line, 1 ends the picture, 2
  // moves by the next two bytes, and 3 or more is a count of literal pixels padded to an even
  // number of bytes. In the move case, 7 is drawn in column 0, then 2, 1 goes from column 1 to
  // column 3 one line up, where 8 lands. A 4-bit run starts with its high nibble even in an odd
  // column: 3, 0xAB at column 1 gives 10, 11, 10.
  const Case cases[] = {
      {"runs and ends of lines",
       k8,
       Bytes({3, 7, 1, 8, 0, 0, 4, 9, 0, 0, 2, 5, 0, 1}),
       {{5, 5, U, U}, {9, 9, 9, 9}, {7, 7, 7, 8}}},
      {"absolute runs skip their pad byte",
       k8,
       Bytes({0, 3, 1, 2, 3, 0xEE, 1, 4, 0, 0, 0, 4, 5, 6, 7, 8, 0, 1}),
       {{U, U, U, U}, {5, 6, 7, 8}, {1, 2, 3, 4}}},
      {"end of line leaves the rest of the line",
       k8,
       Bytes({2, 7, 0, 0, 1, 8, 0, 0, 0, 1}),
       {{U, U, U, U}, {8, U, U, U}, {7, 7, U, U}}},
      {"end of picture leaves the lines after it",
       k8,
       Bytes({4, 7, 0, 1, 4, 8}),
       {{U, U, U, U}, {U, U, U, U}, {7, 7, 7, 7}}},
      {"a move skips pixels on this and later lines",
       k8,
       Bytes({1, 7, 0, 2, 2, 1, 1, 8, 0, 0, 4, 9, 0, 1}),
       {{9, 9, 9, 9}, {U, U, U, 8}, {7, U, U, U}}},
      {"a move past the last line ends the picture",
       k8,
       Bytes({1, 7, 0, 2, 0, 5, 4, 9}),
       {{U, U, U, U}, {U, U, U, U}, {7, U, U, U}}},
      {"a move past the end of the line cuts the line",
       k8,
       Bytes({1, 7, 0, 2, 200, 0, 1, 8, 0, 0, 1, 9, 0, 1}),
       {{U, U, U, U}, {9, U, U, U}, {7, U, U, U}}},
      {"a run longer than its row is cut there",
       k8,
       Bytes({9, 7, 0, 0, 1, 8, 0, 1}),
       {{U, U, U, U}, {8, U, U, U}, {7, 7, 7, 7}}},
      {"an absolute run longer than its row keeps the data in step",
       k8,
       Bytes({0, 5, 1, 2, 3, 4, 5, 0xEE, 1, 8, 0, 0, 1, 9, 0, 1}),
       {{U, U, U, U}, {9, U, U, U}, {1, 2, 3, 4}}},
      {"an absolute run cut by the end of the file",
       k8,
       Bytes({1, 7, 0, 0, 0, 4, 5, 6}),
       {{U, U, U, U}, {5, 6, U, U}, {7, U, U, U}}},
      {"data that ends without end of picture",
       k8,
       Bytes({4, 7, 0, 0, 2, 8}),
       {{U, U, U, U}, {8, 8, U, U}, {7, 7, 7, 7}}},
      {"data that ends inside a pair",
       k8,
       Bytes({4, 7, 0, 0, 2}),
       {{U, U, U, U}, {U, U, U, U}, {7, 7, 7, 7}}},
      {"data that ends inside a move",
       k8,
       Bytes({2, 7, 0, 2, 1}),
       {{U, U, U, U}, {U, U, U, U}, {7, 7, U, U}}},
      {"top-down lines",
       k8TopDown,
       Bytes({4, 7, 0, 0, 1, 8, 0, 1}),
       {{7, 7, 7, 7}, {8, U, U, U}, {U, U, U, U}}},
      {"4-bit runs alternate their two nibbles",
       k4,
       Bytes({5, 0x12, 0, 0, 3, 0x34, 0, 1}),
       {{3, 4, 3, U, U}, {1, 2, 1, 2, 1}}},
      {"4-bit absolute runs with and without a pad byte",
       k4Wide,
       Bytes({0, 3, 0x12, 0x30, 1, 0x44, 0, 0, 0, 5, 0x56, 0x78, 0x90, 0xEE, 2, 0x11, 0, 1}),
       {{5, 6, 7, 8, 9, 1, 1}, {1, 2, 3, 4, U, U, U}}},
      {"4-bit pixels after a move to an odd column",
       k4,
       Bytes({0, 2, 1, 1, 3, 0xAB, 0, 1}),
       {{U, 10, 11, 10, U}, {U, U, U, U, U}}},
      {"4-bit pixels after a move to an odd column, 16-colour screen",
       k4,
       Bytes({0, 2, 1, 1, 3, 0xAB, 0, 1}),
       {{U, 10, 11, 10, U}, {U, U, U, U, U}},
       kMode640x480x4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(c.mode);
    // 0xAA does not fit in the four bits of a 16-colour pixel. 13 does, and it is in none of the
    // rows expected on that screen.
    int16_t poison = c.mode == kMode640x480x4 ? 13 : kPoison;
    t.FillScreen(poison);
    const Picture& p = c.picture;
    // Compression 1 is the 8-bit run-length kind and 2 the 4-bit one; a kind that does not match
    // the depth is refused.
    t.LoadBytes("P.BMP", BmpFile(p.width, p.height, p.depth, TestColours(1 << p.depth), c.data,
                                 {.compression = p.depth == 8 ? 1 : 2}));
    for (size_t r = 0; r < c.rows.size(); ++r) {
      std::vector<int16_t> expected;
      for (int value : c.rows[r]) expected.push_back(value == U ? poison : static_cast<int16_t>(value));
      // The pixel right of the picture must stay poisoned, which catches runs that are not cut at
      // the row's end.
      expected.push_back(poison);
      EXPECT_EQ(t.Row(0, static_cast<int>(r), p.width + 1), expected) << "row " << r;
    }
    // The line below the picture must be untouched. The number of expected rows is used because
    // the height can be negative.
    EXPECT_EQ(t.Row(0, static_cast<int>(c.rows.size()), p.width), std::vector<int16_t>(p.width, poison));
  }
}

TEST(BmpReader, ShortFileDrawsTheRowsItHoldsCompletely) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // Three rows promised, one and a half there: the bottom row is drawn.
  t.LoadBytes("P.BMP", BmpFile(4, 3, 8, TestColours(256), Bytes({1, 2, 3, 4, 5, 6})));
  // Six of twelve bytes are there. Bytes 5 and 6 are half of the middle row, which stays undrawn.
  EXPECT_EQ(t.Row(0, 2, 4), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(t.Row(0, 1, 4), (std::vector<int16_t>{kPoison, kPoison, kPoison, kPoison}));
}

TEST(BmpReader, HugeRowsAreDrawnWhereTheyMeetTheScreen) {
  ImagesLibrary t(kVesa640x480x16);
  // 30000 pixels of 24 bits do not fit one picture string.
  std::string row;
  // Only the blue byte, which comes first, varies with x. The 90000 bytes are a multiple of 4, so
  // no fill is needed.
  for (int x = 0; x < 30000; ++x) row += Bytes({x & 0xFF, 0, 0});
  // At x = -20000, picture pixel 20000 falls on screen column 0 and pixel 20639 on column 639.
  // Their blue values are 32 and 159.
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
  // 1078 is 14 + 40 header bytes plus 256 entries of 4; 24 is two rows of 10 pixels, each filled
  // up to 12.
  ASSERT_EQ(file.size(), 1078u + 24u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(file.substr(2, 4), U32(1102));
  EXPECT_EQ(file.substr(10, 4), U32(1078));
  EXPECT_EQ(file.substr(14, 4), U32(40));
  EXPECT_EQ(file.substr(18, 8), U32(10) + U32(2));
  EXPECT_EQ(file.substr(26, 4), U16(1) + U16(8));
  EXPECT_EQ(file.substr(38, 8), U32(2834) + U32(2834));
  // Table entries are stored as blue, green, red and a zero byte, so the colour set as 200, 201,
  // 202 comes out reversed.
  EXPECT_EQ(file.substr(54 + 4 * 7, 4), Bytes({202, 201, 200, 0}));
  std::string bottom, top;
  for (int x = 0; x < 10; ++x) bottom.push_back(static_cast<char>(x + 100));
  for (int x = 0; x < 10; ++x) top.push_back(static_cast<char>(x + 1));
  // The lower screen row is written first. The writer fills rows with spaces, not zeros, and the
  // comparison is exact.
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
  // Two pixels share a byte, the left one in the high nibble. The third pixel leaves the low
  // nibble at 0, then two spaces complete the row after 54 + 64 bytes.
  EXPECT_EQ(file.substr(118, 4), Bytes({0x12, 0x30, ' ', ' '}));
}

TEST(BmpWriter, DirectColourScreensLeaveAnEmptyFile) {
  for (int16_t mode : {kVesa640x480x15, kVesa640x480x16}) {
    SCOPED_TRACE(mode);
    ImagesLibrary t(mode);
    // The old contents show that saving empties an existing file even though no picture is
    // written.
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
    // Without this fill the comparison would pass even if loading drew nothing. The whole screen
    // is compared, so pixels drawn outside the rectangle fail as well.
    t.Fill(40, 60, 52, 71, 0);
    t.Load("ROUND.BMP", 40, 60);
    EXPECT_EQ(t.Screen(), before);
  }
}

}  // namespace
}  // namespace images_tests
