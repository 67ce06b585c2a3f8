// The shell font of the sample drive, read back from the built file with a
// reader of the test's own, and the font file coder of the tools.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/file_io.h"
#include "tools/shell_font_file.h"
#include "tools/shell_font_maker.h"

namespace {

struct Glyph {
  std::vector<int> columns;
  bool Inked(int column, int row) const { return (columns[column] >> (12 - row)) & 1; }
  int TopRow() const {
    for (int row = 0; row < 13; ++row)
      for (std::size_t c = 0; c < columns.size(); ++c)
        if (Inked(static_cast<int>(c), row)) return row;
    return -1;
  }
  int BottomRow() const {
    for (int row = 12; row >= 0; --row)
      for (std::size_t c = 0; c < columns.size(); ++c)
        if (Inked(static_cast<int>(c), row)) return row;
    return -1;
  }
};

// Reads the file as the shell does: for each of the 224 glyphs a signed
// little-endian count, then that many words.
class BuiltFont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bytes_ = assets::ReadWholeFile(TARN_BUILT_DRIVE "/system/sserif.fon");
    std::size_t position = 0;
    const auto word = [&]() {
      const int value = static_cast<std::int16_t>(static_cast<unsigned char>(bytes_.at(position)) |
                                                  static_cast<unsigned char>(bytes_.at(position + 1)) << 8);
      position += 2;
      return value;
    };
    glyphs_.clear();
    while (glyphs_.size() < 224 && position + 2 <= bytes_.size()) {
      Glyph glyph;
      const int count = word();
      counts_.push_back(count);
      for (int i = 0; i < count && position + 2 <= bytes_.size(); ++i) glyph.columns.push_back(word());
      glyphs_.push_back(glyph);
    }
    consumed_ = position;
  }

  static const Glyph& Of(unsigned char code) { return glyphs_.at(code - 32); }

  static std::string bytes_;
  static std::vector<Glyph> glyphs_;
  static std::vector<int> counts_;
  static std::size_t consumed_;
};

std::string BuiltFont::bytes_;
std::vector<Glyph> BuiltFont::glyphs_;
std::vector<int> BuiltFont::counts_;
std::size_t BuiltFont::consumed_ = 0;

TEST_F(BuiltFont, HoldsExactly224GlyphsOfAtMost16ColumnsAnd13Rows) {
  ASSERT_EQ(glyphs_.size(), 224u);
  EXPECT_EQ(consumed_, bytes_.size()) << "bytes after glyph 223";
  for (std::size_t g = 0; g < glyphs_.size(); ++g) {
    SCOPED_TRACE("code " + std::to_string(g + 32));
    EXPECT_GE(counts_[g], 0);
    EXPECT_LE(counts_[g], 16);
    ASSERT_EQ(glyphs_[g].columns.size(), static_cast<std::size_t>(counts_[g]));
    for (int column : glyphs_[g].columns) EXPECT_EQ(column & ~0x1FFF, 0) << "bits above the top row";
  }
}

TEST_F(BuiltFont, EveryLetterAndDigitIsInkedAndCutToItsInkedColumns) {
  std::string printable;
  for (char c = 'A'; c <= 'Z'; ++c) printable += c;
  for (char c = 'a'; c <= 'z'; ++c) printable += c;
  for (char c = '0'; c <= '9'; ++c) printable += c;
  printable += "!?.,;:()[]{}<>+-*/=%&@#$\"'\x81\x84\x8E\x94\x99\x9A\xE1";
  for (char c : printable) {
    const Glyph& glyph = Of(static_cast<unsigned char>(c));
    SCOPED_TRACE(std::string("character ") + c);
    ASSERT_FALSE(glyph.columns.empty());
    EXPECT_NE(glyph.columns.front(), 0) << "blank first column";
    EXPECT_NE(glyph.columns.back(), 0) << "blank last column";
  }
}

TEST_F(BuiltFont, SpaceAndNoBreakSpaceAreThreeBlankColumns) {
  for (unsigned char code : {32, 255}) {
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(Of(code).columns, std::vector<int>(3, 0));
  }
}

TEST_F(BuiltFont, WidthsFollowTheLetters) {
  struct Case {
    char narrow, wide;
  };
  for (const Case& c : {Case{'i', 'W'}, Case{'l', 'm'}, Case{'.', 'o'}, Case{'I', 'M'}, Case{'1', '%'}}) {
    SCOPED_TRACE(std::string(1, c.narrow) + " against " + c.wide);
    EXPECT_LT(Of(c.narrow).columns.size(), Of(c.wide).columns.size());
  }
  EXPECT_GE(Of('W').columns.size(), 8u);
  EXPECT_LE(Of('i').columns.size(), 2u);
}

// Capitals stand on row 10 and reach row 3; descenders go down to row 11 or
// 12; the dots of the umlaut capitals and the top of accented small letters
// are kept, not cut off at row 0.
TEST_F(BuiltFont, LettersShareOneBaselineAndFitTheCell) {
  struct Case {
    unsigned char code;
    int top, bottom;
  };
  const Case cases[] = {
      {'H', 3, 10},          {'E', 3, 10},          {'x', 5, 10},          {'o', 5, 10},
      {'b', 2, 10},          {'g', 5, 12},          {'p', 5, 12},          {'y', 5, 12},
      {0x8E /* Ä */, 1, 10}, {0x99 /* Ö */, 1, 10}, {0x82 /* é */, 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    EXPECT_NEAR(Of(c.code).TopRow(), c.top, 1);
    EXPECT_EQ(Of(c.code).BottomRow(), c.bottom);
  }
  EXPECT_GT(Of(0x8E).TopRow(), 0) << "the dots of the A umlaut are cut off";
  EXPECT_LT(Of('g').BottomRow(), 13);
}

// One-bit rendering: an "l" is a single solid column, an "H" two solid stems
// joined by one bar, no grey fringes turned into stray pixels.
TEST_F(BuiltFont, StemsAreCrispSingleColumns) {
  const Glyph& l = Of('l');
  ASSERT_EQ(l.columns.size(), 1u);
  const Glyph& h = Of('H');
  ASSERT_GE(h.columns.size(), 5u);
  EXPECT_EQ(h.columns.front(), h.columns.back());
  int barColumns = 0;
  for (std::size_t c = 1; c + 1 < h.columns.size(); ++c) {
    EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(h.columns[c])), 1) << "column " << c;
    if (h.columns[c] == h.columns[1]) ++barColumns;
  }
  EXPECT_EQ(barColumns, static_cast<int>(h.columns.size()) - 2);
  EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(h.columns.front())), 8);
}

// Widths as the shell measures them: columns + 1 per character, + 1 more
// when bold. The shell places its texts at fixed positions that the font
// must leave room for.
TEST_F(BuiltFont, TextsFitWhereTheShellPlacesThem) {
  const auto width = [](const std::string& text, bool bold) {
    int w = 0;
    for (char c : text)
      w += static_cast<int>(Of(static_cast<unsigned char>(c)).columns.size()) + 1 + (bold ? 1 : 0);
    return w;
  };
  // "Files" in bold starts at x = 3, "System" at x = 35.
  EXPECT_LT(3 + width("Files", true), 35);
  // "System" in bold must end before the centred version text of a 640
  // pixel wide menu bar begins.
  EXPECT_LT(35 + width("System", true), 320 - width("Tarn 0.04 - 26/08/05", false) / 2);
  // The "macos" title of the 350 pixel wide shell window keeps stripes on
  // both sides of it, right of the close box.
  EXPECT_LT(width("Welcome to Tarn 2.0!", false), 350 - 2 * 30);
  // The longest boot caption stays inside the 505 pixel wide boot window.
  EXPECT_LT(width("Loading accessibility tools", false), 480);
}

TEST(ShellFontMaker, MatchesTheBuiltFile) {
  const std::string rendered = assets::EncodeShellFont(assets::RenderShellFont(TARN_DEJAVU_SANS));
  EXPECT_EQ(rendered, assets::ReadWholeFile(TARN_BUILT_DRIVE "/system/sserif.fon"));
}

TEST(ShellFontMaker, AMissingFontIsAnError) {
  EXPECT_THROW(assets::RenderShellFont("/nonexistent/font.ttf"), std::runtime_error);
}

TEST(ShellFontFile, EncoderRefusesWhatTheFormatCannotHold) {
  assets::ShellFont wide;
  wide[5].columns.assign(17, 1);
  EXPECT_THROW(assets::EncodeShellFont(wide), std::invalid_argument);
  assets::ShellFont tall;
  tall[0].columns = {0x2000};
  EXPECT_THROW(assets::EncodeShellFont(tall), std::invalid_argument);
}

TEST(ShellFontFile, DecoderTakesBackWhatTheEncoderWrote) {
  assets::ShellFont font;
  for (int g = 0; g < assets::kShellGlyphCount; ++g) {
    font[g].columns.assign(g % 17, static_cast<std::uint16_t>((g * 37) & 0x1FFF));
  }
  const auto decoded = assets::DecodeShellFont(assets::EncodeShellFont(font) + "extra bytes");
  ASSERT_TRUE(decoded);
  for (int g = 0; g < assets::kShellGlyphCount; ++g) EXPECT_EQ((*decoded)[g].columns, font[g].columns) << g;
}

TEST(ShellFontFile, DecoderRefusesBadFiles) {
  std::string empty224;
  for (int g = 0; g < 224; ++g) empty224 += std::string("\0\0", 2);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"223 glyphs", empty224.substr(0, 223 * 2)},
      {"odd last byte", empty224.substr(0, 223 * 2) + "\x00"},
      {"count 17", std::string("\x11\x00", 2) + empty224.substr(2)},
      {"negative count", std::string("\xFF\xFF", 2) + empty224.substr(2)},
      {"column cut short", std::string("\x02\x00\x01\x00", 4) + empty224.substr(2)},
      {"bit 13 set", std::string("\x01\x00\x00\x20", 4) + empty224.substr(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(assets::DecodeShellFont(c.bytes));
  }
  EXPECT_TRUE(assets::DecodeShellFont(empty224));
}

}  // namespace
