// The shell font: loading, widths and advances, glyph drawing with slant and
// bold, centring, and pixels that fall off the screen.

#include <gtest/gtest.h>

#include <ostream>

#include "tests/shell/shell_rig.h"

namespace shell_testing {
namespace {

// PrepareScreen fills the screen with this colour. It differs from the ink colours 0 and 9 used
// below, so a pixel still holding it was not drawn on.
constexpr uint8_t kPoison = 201;

// In the test font: 'A' has 4 columns, 'E' 3, 'F' 4, code 127 none, code 255
// 16, the blank (and codes below 32) 2.
struct MetricCase {
  // Doubles as the suffix of the test name, where googletest takes only letters, digits and
  // underscores.
  const char* name;
  // A std::string, because one case holds a single NUL character that a C string would lose.
  std::string text;
  // Bit 0 slants and bit 1 makes bold, so 3 is both.
  int16_t style;
  // Each character counts its columns plus 1, and 1 more in bold; italic adds 3 once for the whole
  // text.
  int16_t width;
};

// The case by its name in failure messages and test names.
void PrintTo(const MetricCase& c, std::ostream* out) { *out << c.name; }

class ShellFontMetrics : public testing::TestWithParam<MetricCase> {};

// Measuring and drawing are compared on the same text, so that layout code can rely on either. For
// "AEF" in italic the width is 17, but x ends at 114, as the 3 for the slant is not part of the
// advance.
TEST_P(ShellFontMetrics, WidthAndAdvanceFollowTheGlyphCounts) {
  const MetricCase& c = GetParam();
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  EXPECT_EQ(rig.shell->ShellTextWidth(c.text, c.style), c.width);
  // Drawing moves x by the width, less the slant that only the width counts.
  int16_t x = 100;
  rig.shell->ShellDrawText(x, 100, c.text, 0, c.style);
  EXPECT_EQ(x, 100 + c.width - ((c.style & tarn::kStyleItalic) ? 3 : 0));
}

// The sums follow from the column counts: a bold blank is 2 + 1 + 1 = 4, and the glyph without
// columns still takes 1. The empty italic text is 3 wide because the slant is added per text, not
// per character.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellFontMetrics,
    testing::Values(
        MetricCase{"plain", "A", 0, 5}, MetricCase{"italic", "A", 1, 8}, MetricCase{"bold", "A", 2, 6},
        MetricCase{"bold_italic", "A", 3, 9}, MetricCase{"empty", "", 0, 0},
        MetricCase{"empty_italic", "", 1, 3}, MetricCase{"italic_string", "AEF", 1, 5 + 4 + 5 + 3},
        MetricCase{"code_1_is_the_blank", "\x01", 0, 3}, MetricCase{"code_31_is_the_blank", "\x1f", 0, 3},
        MetricCase{"code_0_is_the_blank", std::string(1, '\0'), 2, 4}, MetricCase{"code_255", "\xff", 0, 17},
        MetricCase{"code_255_bold", "\xff", 2, 18}, MetricCase{"no_columns", "\x7f", 0, 1},
        MetricCase{"no_columns_bold", "\x7f", 2, 2}, MetricCase{"other_style_bits_ignored", "A", 4 | 2, 6}),
    [](const testing::TestParamInfo<MetricCase>& info) { return std::string(info.param.name); });

// The inked columns of one row between x = from and x = to, as a string of
// '#' and '.'.
std::string Row(const ShellRig& rig, int y, int from, int to, int colour) {
  std::string row;
  // Both ends are included, and a pixel of some other colour shows as '.' just like the
  // background.
  for (int x = from; x <= to; ++x) row += rig.Pixel(x, y) == colour ? '#' : '.';
  return row;
}

// Compares the top and bottom rows, where the slant is greatest and where it is 0, and the rows
// just outside the glyph.
TEST(ShellFont, PlainItalicAndBoldGlyphPixels) {
  struct Case {
    int16_t style;
    std::string top;     // row 0, from x = 100
    std::string bottom;  // row 12
  };
  // The ink of 'A' starts one pixel right of x and is 4 wide. Bold adds a fifth pixel on the right
  // and italic moves the top row by 3, so bold italic has its top ink at x = 104 to 108.
  for (const Case& c : {Case{0, ".####.....", ".####....."}, Case{1, "....####..", ".####....."},
                        Case{2, ".#####....", ".#####...."}, Case{3, "....#####.", ".#####...."}}) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    ShellRig rig;
    rig.PrepareScreen(kPoison);
    int16_t x = 100;
    rig.shell->ShellDrawChar(x, 50, 'A', 9, c.style);
    EXPECT_EQ(Row(rig, 50, 100, 109, 9), c.top);
    EXPECT_EQ(Row(rig, 62, 100, 109, 9), c.bottom);
    // The 13 rows of a glyph drawn at y = 50 end at 62, so rows 49 and 63 must stay empty.
    EXPECT_EQ(Row(rig, 49, 100, 109, 9), "..........");
    EXPECT_EQ(Row(rig, 63, 100, 109, 9), "..........");
  }
}

TEST(ShellFont, ItalicRowsLeanByThreeTwoOneAndZero) {
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  int16_t x = 100;
  rig.shell->ShellDrawChar(x, 50, 'A', 9, tarn::kStyleItalic);
  // Three rows each lean by 3, 2 and 1, and the last four stand upright.
  const int lean[13] = {3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0};
  for (int row = 0; row < 13; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    // Ink must begin exactly at the leaned column and end after 4 pixels. In row 4 the lean is 2:
    // x = 103 is ink, while 102 and 107 keep the background.
    EXPECT_EQ(rig.Pixel(101 + lean[row], 50 + row), 9);
    EXPECT_EQ(rig.Pixel(100 + lean[row], 50 + row), kPoison);
    EXPECT_EQ(rig.Pixel(105 + lean[row], 50 + row), kPoison);
  }
}

// Code 32 is the blank itself; the lower codes must give the same pixels and the same advance
// instead of an index below the table.
TEST(ShellFont, CodesBelow32DrawTheBlankGlyph) {
  for (int16_t code : {0, 1, 31, 32}) {
    SCOPED_TRACE("code " + std::to_string(code));
    ShellRig rig;
    rig.PrepareScreen(kPoison);
    int16_t x = 100;
    rig.shell->ShellDrawChar(x, 50, code, 9, 0);
    EXPECT_EQ(x, 103);
    // The blank of the test font has ink at its top left and bottom right.
    EXPECT_EQ(rig.Pixel(101, 50), 9);
    // The blank's columns are 0x1000 and 0x0001, so bit 12 is the top row and bit 0 the bottom
    // one. A flipped bit order would swap the inked and empty corners.
    EXPECT_EQ(rig.Pixel(102, 62), 9);
    EXPECT_EQ(rig.Pixel(102, 50), kPoison);
    EXPECT_EQ(rig.Pixel(101, 62), kPoison);
  }
}

TEST(ShellFont, Code255UsesTheLastGlyphAndOnlyItsThirteenRows) {
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  int16_t x = 100;
  rig.shell->ShellDrawChar(x, 50, 255, 9, 0);
  // 16 columns and the gap of 1 move x from 100 to 117.
  EXPECT_EQ(x, 117);
  EXPECT_EQ(Row(rig, 50, 100, 117, 9), ".################.");
  EXPECT_EQ(Row(rig, 62, 100, 117, 9), ".################.");
  // Bits 13 to 15 of the columns are set in the file but are no rows.
  EXPECT_EQ(Row(rig, 49, 100, 117, 9), "..................");
  // With bit 12 on row 50, a bit 13 taken for a row would land on row 49, just above the glyph.
  EXPECT_EQ(Row(rig, 63, 100, 117, 9), "..................");
}

TEST(ShellFont, AGlyphOfNoColumnsDrawsNothing) {
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  const rarido::platform::Frame before = rig.Snapshot();
  int16_t x = 100;
  rig.shell->ShellDrawChar(x, 50, 127, 9, tarn::kStyleBold | tarn::kStyleItalic);
  // No columns, plus 1 for the gap and 1 for bold; the slant does not move x.
  EXPECT_EQ(x, 102);
  EXPECT_EQ(rig.Snapshot().indices, before.indices);
}

// The advances add up to 29, so x goes from 3 to 32.
TEST(ShellFont, FilesInBoldAdvancesByItsBoldWidth) {
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  int16_t x = 3;
  rig.shell->ShellDrawText(x, 2, "Files", 0, tarn::kStyleBold);
  // F, i, l, e, s have 1 + g % 5 columns: 4, 4, 2, 5, 4; each advances n + 2.
  EXPECT_EQ(x, 3 + 6 + 6 + 4 + 7 + 6);
  // Without italic the measured width and the advance are the same.
  EXPECT_EQ(x, 3 + rig.shell->ShellTextWidth("Files", tarn::kStyleBold));
}

TEST(ShellFont, CentringRoundsHalvesToEven) {
  struct Case {
    std::string text;
    int16_t centre;
    int16_t left;  // where the text starts
  };
  // "AE" is 9 wide: 100 - 4.5 = 95.5 goes to 96; "AB" is 11: 94.5 goes to 94.
  for (const Case& c : {Case{"AE", 100, 96}, Case{"AB", 100, 94}, Case{"AEF", 100, 93}}) {
    SCOPED_TRACE(c.text);
    ShellRig rig;
    rig.PrepareScreen(kPoison);
    int16_t x = c.centre;
    rig.shell->ShellDrawTextCentred(x, 50, c.text, 9, 0);
    // x goes in as the centre and comes back as the end of the text: for "AE" it is 96 + 9 = 105.
    EXPECT_EQ(x, c.left + rig.shell->ShellTextWidth(c.text, 0));
    EXPECT_EQ(rig.Pixel(c.left + 1, 50), 9);
    EXPECT_EQ(rig.Pixel(c.left, 50), kPoison);
  }
}

TEST(ShellFont, PixelsOffTheScreenAreLeftOut) {
  ShellRig rig;
  rig.PrepareScreen(kPoison);
  // A 16-column glyph at the right edge, another above the top, another left
  // of the screen: nothing may wrap onto other rows or pages.
  int16_t x = 630;
  // Bold makes 17 inked columns from x = 631, of which only 631 to 639 are on the screen.
  rig.shell->ShellDrawChar(x, 100, 255, 9, tarn::kStyleBold);
  x = 300;
  // Glyph rows 0 to 5 lie above the screen, so rows 6 to 12 appear on screen rows 0 to 6.
  rig.shell->ShellDrawChar(x, -6, 255, 9, 0);
  x = -10;
  rig.shell->ShellDrawChar(x, 300, 255, 9, tarn::kStyleItalic);
  EXPECT_EQ(Row(rig, 100, 630, 639, 9), ".#########");
  // In linear video memory x = 640 of row 100 is x = 0 of row 101, which is where a missing clip
  // would show.
  EXPECT_EQ(Row(rig, 101, 0, 9, 9), "..........");
  EXPECT_EQ(Row(rig, 0, 300, 317, 9), ".################.");
  EXPECT_EQ(Row(rig, 6, 300, 317, 9), ".################.");
  EXPECT_EQ(Row(rig, 7, 300, 317, 9), "..................");
  EXPECT_EQ(Row(rig, 479, 300, 317, 9), "..................");
  EXPECT_EQ(Row(rig, 312, 0, 8, 9), "#######..");  // row 12: columns -9 to 6
  // A negative x would wrap to the right edge of the row before, so the check starts at row 299,
  // one above the glyph.
  for (int y = 299; y <= 312; ++y) EXPECT_EQ(Row(rig, y, 630, 639, 9), "..........") << "row " << y;
}

struct LoadCase {
  const char* name;
  // A function, so the file is built when its test runs and not when the cases are registered.
  std::function<std::string()> file;
  bool valid;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class ShellFontLoading : public testing::TestWithParam<LoadCase> {};

// A rejected file must leave the whole table as it was, including when the fault comes only in the
// last glyph.
TEST_P(ShellFontLoading, AcceptsCountsFrom0To16Only) {
  ShellRig rig;
  const tarn::ShellFontTable before = rig.shell->fontTable;
  EXPECT_EQ(rig.shell->LoadShellFontTable(GetParam().file()), GetParam().valid);
  if (!GetParam().valid) {
    EXPECT_EQ(rig.shell->fontTable, before);
  }
}

// The index is the character code less 32, so 33 stands for 'A'. The other glyphs keep their test
// columns.
std::vector<std::vector<int16_t>> GlyphsWith(int glyph, std::vector<int16_t> columns) {
  auto glyphs = TestGlyphs();
  glyphs[glyph] = std::move(columns);
  return glyphs;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellFontLoading,
    testing::Values(LoadCase{"test_font", [] { return FontFile(TestGlyphs()); }, true},
                    LoadCase{"sixteen_columns",
                             [] { return FontFile(GlyphsWith(10, std::vector<int16_t>(16, 1))); }, true},
                    LoadCase{"data_after_the_last_glyph", [] { return FontFile(TestGlyphs()) + "trailing"; },
                             true},
                    LoadCase{"seventeen_columns",
                             [] { return FontFile(GlyphsWith(10, std::vector<int16_t>(17, 1))); }, false},
                    LoadCase{"negative_count",
                             [] {
                               // The first word is the column count of glyph 0; two 0xFF bytes
                               // make it -1.
                               std::string file = FontFile(TestGlyphs());
                               file[0] = '\xff';
                               file[1] = '\xff';
                               return file;
                             },
                             false},
                    LoadCase{"cut_inside_the_last_glyph",
                             [] {
                               // Dropping one byte leaves half a word in the last column of code
                               // 255.
                               std::string file = FontFile(TestGlyphs());
                               return file.substr(0, file.size() - 1);
                             },
                             false},
                    LoadCase{"one_glyph_only", [] { return FontFile({{kSolidColumn}}); }, false}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(ShellFont, LoadingFillsTheTableEntries) {
  ShellRig rig;
  // Asserted, since the entries say nothing about this file if the load fails.
  ASSERT_TRUE(rig.shell->LoadShellFontTable(FontFile(GlyphsWith(33, {0x1234, 0x0F0F, 0x0001}))));
  const auto& entry = rig.shell->fontTable[33];
  // An entry holds the count first and its columns after it, so a glyph of 16 columns takes 17
  // values.
  EXPECT_EQ(entry[0], 3);
  EXPECT_EQ(entry[1], 0x1234);
  EXPECT_EQ(entry[2], 0x0F0F);
  EXPECT_EQ(entry[3], 0x0001);
  EXPECT_EQ(rig.shell->fontTable[223][0], 16);
}

}  // namespace
}  // namespace shell_testing
