// The BIOS character tables: spot checks of the ROM tables made from the
// host's console fonts, the PSF decoder on small made-up fonts, and the
// fallbacks between the two fonts.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/bios_fonts.h"
#include "tests/platform/video_fixture.h"

namespace {

using rarido::platform::ConsoleFont;
using video_testing::VideoRig;

std::vector<uint8_t> RomGlyph(VideoRig& rig, rarido::platform::FarAddress table, int height, uint8_t code) {
  return rig.ReadBytes(table.Linear() + code * height, height);
}

int InkedPixels(const std::vector<uint8_t>& rows) {
  int count = 0;
  for (uint8_t row : rows) count += __builtin_popcount(row);
  return count;
}

class RomTables : public testing::Test {
 protected:
  VideoRig rig;
};

TEST_F(RomTables, SpaceAndCodeZeroAreBlankLettersAreInked) {
  for (int height : {8, 16}) {
    SCOPED_TRACE(height);
    const auto table = height == 8 ? rig.video.Font8x8() : rig.video.Font8x16();
    EXPECT_EQ(InkedPixels(RomGlyph(rig, table, height, ' ')), 0);
    EXPECT_EQ(InkedPixels(RomGlyph(rig, table, height, 0)), 0);
    EXPECT_EQ(InkedPixels(RomGlyph(rig, table, height, 0xFF)), 0) << "no-break space";
    for (uint8_t letter :
         {0x41 /* A */, 0x67 /* g */, 0x57 /* W */, 0x30 /* 0 */, 0x81 /* u umlaut */, 0xE1 /* sharp s */}) {
      EXPECT_GT(InkedPixels(RomGlyph(rig, table, height, letter)), 8) << "code " << int(letter);
    }
    EXPECT_NE(RomGlyph(rig, table, height, 'O'), RomGlyph(rig, table, height, 'Q'));
  }
}

TEST_F(RomTables, FullBlockIsAllInkAndHalfBlocksAreHalves) {
  EXPECT_EQ(RomGlyph(rig, rig.video.Font8x16(), 16, 0xDB), std::vector<uint8_t>(16, 0xFF));
  EXPECT_EQ(RomGlyph(rig, rig.video.Font8x8(), 8, 0xDB), std::vector<uint8_t>(8, 0xFF));
  const auto lower = RomGlyph(rig, rig.video.Font8x16(), 16, 0xDC);
  EXPECT_EQ(std::vector<uint8_t>(lower.begin(), lower.begin() + 8), std::vector<uint8_t>(8, 0x00));
  EXPECT_EQ(std::vector<uint8_t>(lower.begin() + 8, lower.end()), std::vector<uint8_t>(8, 0xFF));
  const auto left = RomGlyph(rig, rig.video.Font8x8(), 8, 0xDD);
  EXPECT_EQ(left, std::vector<uint8_t>(8, 0xF0));
}

TEST_F(RomTables, The8x8UpperHalfFollowsTheLowerHalf) {
  // INT 10h AX = 1130h BH = 3 points at codes 0..127; a program reads codes
  // 128..255 from the bytes after them, where BH = 4 points too.
  rarido::platform::RegisterBlock regs;
  regs.ax = 0x1130;
  regs.bx = 0x0300;
  const auto lower = rig.Int10(regs);
  regs.bx = 0x0400;
  const auto upper = rig.Int10(regs);
  const rarido::platform::FarAddress lowerTable{lower.es, lower.bp};
  const rarido::platform::FarAddress upperTable{upper.es, upper.bp};
  for (uint8_t code : {0x80, 0xB3, 0xC9, 0xE0}) {
    EXPECT_EQ(RomGlyph(rig, lowerTable, 8, code), RomGlyph(rig, upperTable, 8, code - 128)) << int(code);
    EXPECT_GT(InkedPixels(RomGlyph(rig, lowerTable, 8, code)), 4) << int(code);
  }
  // The single vertical line of B3h is one column down the whole cell.
  const auto line = RomGlyph(rig, lowerTable, 8, 0xB3);
  EXPECT_TRUE(std::all_of(line.begin(), line.end(), [&](uint8_t r) { return r == line[0] && r != 0; }));
}

TEST_F(RomTables, PicturesOfTheControlCodesArePresent) {
  for (uint8_t code : {0x01, 0x03, 0x10, 0x11, 0x18, 0x1E, 0x7F}) {
    EXPECT_GT(InkedPixels(RomGlyph(rig, rig.video.Font8x16(), 16, code)), 4) << "code " << int(code);
    EXPECT_GT(InkedPixels(RomGlyph(rig, rig.video.Font8x8(), 8, code)), 4) << "code " << int(code);
  }
}

// A PSF1 font of 256 glyphs of the given height, glyph g filled with g, and a
// Unicode table giving glyph g the characters listed for it.
std::vector<uint8_t> Psf1(int height, const std::vector<std::vector<uint16_t>>& characters) {
  std::vector<uint8_t> bytes = {0x36, 0x04, 0x02, static_cast<uint8_t>(height)};  // magic, mode, height
  for (int g = 0; g < 256; ++g) bytes.insert(bytes.end(), height, static_cast<uint8_t>(g));
  for (int g = 0; g < 256; ++g) {
    if (g < static_cast<int>(characters.size())) {
      for (uint16_t ch : characters[g]) {
        bytes.push_back(static_cast<uint8_t>(ch & 0xFF));
        bytes.push_back(static_cast<uint8_t>(ch >> 8));
      }
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
  }
  return bytes;
}

void Put32(std::vector<uint8_t>& bytes, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF2 font of two 16-pixel-wide glyphs of height 2; its Unicode table is
// given raw.
std::vector<uint8_t> Psf2(const std::vector<uint8_t>& table, uint32_t flags = 1) {
  std::vector<uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
  Put32(bytes, 0);      // version
  Put32(bytes, 32);     // header size
  Put32(bytes, flags);  // Unicode table
  Put32(bytes, 2);      // glyphs
  Put32(bytes, 4);      // bytes per glyph: 2 rows of 2 bytes
  Put32(bytes, 2);      // height
  Put32(bytes, 16);     // width
  bytes.insert(bytes.end(), {0x81, 0xFF, 0x42, 0xFF, 0x18, 0x00, 0x24, 0x00});
  bytes.insert(bytes.end(), table.begin(), table.end());
  return bytes;
}

TEST(ConsoleFontDecoder, ReadsPsf1WithItsUnicodeTable) {
  // Glyph 1: 'A' and U+263A; glyph 2: a sequence only (after FFFEh).
  const auto font =
      rarido::platform::ParseConsoleFont(Psf1(8, {{}, {'A', 0x263A}, {0xFFFE, 'B', 0x0301}}), "test");
  EXPECT_EQ(font.height, 8);
  EXPECT_EQ(font.glyphOf.at('A'), 1u);
  EXPECT_EQ(font.glyphOf.at(0x263A), 1u);
  EXPECT_FALSE(font.glyphOf.contains('B')) << "characters of sequences do not count";
  EXPECT_EQ(font.rows[1 * 8 + 7], 1);
}

TEST(ConsoleFontDecoder, ReadsPsf2TakingTheLeftmostEightColumns) {
  // Glyph 0: 'a' and U+00FC (C3 BC); glyph 1: U+2502 (E2 94 82).
  const auto font =
      rarido::platform::ParseConsoleFont(Psf2({'a', 0xC3, 0xBC, 0xFF, 0xE2, 0x94, 0x82, 0xFF}), "test");
  EXPECT_EQ(font.height, 2);
  EXPECT_EQ(font.rows, (std::vector<uint8_t>{0x81, 0x42, 0x18, 0x24}));
  EXPECT_EQ(font.glyphOf.at('a'), 0u);
  EXPECT_EQ(font.glyphOf.at(0xFC), 0u);
  EXPECT_EQ(font.glyphOf.at(0x2502), 1u);
}

struct BadFont {
  std::string what;
  std::vector<uint8_t> bytes;
};

std::ostream& operator<<(std::ostream& out, const BadFont& c) { return out << c.what; }

class MalformedConsoleFont : public testing::TestWithParam<BadFont> {};

TEST_P(MalformedConsoleFont, IsRefusedWithItsName) {
  try {
    rarido::platform::ParseConsoleFont(GetParam().bytes, "broken.psf");
    FAIL() << "accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("broken.psf"), std::string::npos) << error.what();
  }
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, size_t at, uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedConsoleFont,
    testing::Values(BadFont{"empty", {}}, BadFont{"not a font", {'G', 'I', 'F', '8', '7', 'a'}},
                    BadFont{"PSF1 header cut", {0x36, 0x04, 0x02}},
                    BadFont{"PSF1 glyphs cut", Cut(Psf1(8, {}), 100)},
                    BadFont{"PSF1 table cut", Cut(Psf1(8, {}), 4 + 256 * 8 + 300)},
                    BadFont{"PSF1 without Unicode table", WithByte(Psf1(8, {}), 2, 0x00)},
                    BadFont{"PSF1 of height 0", WithByte(Psf1(8, {}), 3, 0)},
                    BadFont{"PSF2 header cut", Cut(Psf2({0xFF, 0xFF}), 20)},
                    BadFont{"PSF2 without Unicode table", Psf2({0xFF, 0xFF}, 0)},
                    BadFont{"PSF2 table cut", Psf2({'a', 0xFF})},
                    BadFont{"PSF2 bad UTF-8 lead", Psf2({0x80, 0xFF, 0xFF})},
                    BadFont{"PSF2 bad UTF-8 continuation", Psf2({0xE2, 0x41, 0x82, 0xFF, 0xFF})},
                    BadFont{"PSF2 glyph size mismatch", WithByte(Psf2({0xFF, 0xFF}), 20, 3)},
                    BadFont{"PSF2 huge glyph count", WithByte(Psf2({0xFF, 0xFF}), 19, 0x7F)}));

TEST(BiosFontBuilder, TakesAMissingCharacterFromTheOtherFontScaled) {
  // The 8-row font has 'A' (glyph 0x41 rows 0x41) and U+2588; the 16-row font
  // has 'B' and U+2588.
  std::vector<std::vector<uint16_t>> eight(256), sixteen(256);
  eight[0x41] = {'A'};
  eight[0x20] = {0x2588};
  sixteen[0x42] = {'B'};
  sixteen[0x21] = {0x2588};
  auto font8 = rarido::platform::ParseConsoleFont(Psf1(8, eight), "eight");
  auto font16 = rarido::platform::ParseConsoleFont(Psf1(16, sixteen), "sixteen");
  // Give the 16-row 'B' distinct rows so that the reduction shows: rows 2k
  // and 2k + 1 are ORed.
  for (int r = 0; r < 16; ++r)
    font16.rows[0x42 * 16 + r] = static_cast<uint8_t>(1 << (r / 2)) | (r % 2 ? 0x80 : 0);
  const auto tables = rarido::platform::BuildBiosFonts(font8, font16);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(tables.font8x16['A' * 16 + r], 0x41) << "8 rows doubled, row " << r;
  for (int r = 0; r < 8; ++r) EXPECT_EQ(tables.font8x8['B' * 8 + r], (1 << r) | 0x80) << "row " << r;
  EXPECT_EQ(tables.font8x8[0xDB * 8], 0x20) << "each font's own glyph wins";
  EXPECT_EQ(tables.font8x16[0xDB * 16], 0x21);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(tables.font8x16['C' * 16 + r], 0) << "neither font has it";
}

TEST(BiosFontBuilder, TakesTheTriangleTwinsForThePointers) {
  std::vector<std::vector<uint16_t>> characters(256);
  characters[7] = {0x25B6};
  characters[8] = {0x25C0};
  const auto font = rarido::platform::ParseConsoleFont(Psf1(8, characters), "triangles");
  const auto tables = rarido::platform::BuildBiosFonts(font, font);
  EXPECT_EQ(tables.font8x8[0x10 * 8], 7);
  EXPECT_EQ(tables.font8x8[0x11 * 8], 8);
}

TEST(BiosFontFiles, AMissingFontIsAClearError) {
  rarido::platform::VideoSettings settings;
  settings.fontFolder = std::filesystem::temp_directory_path() / "tarn-no-such-font-folder";
  try {
    VideoRig rig(settings);
    FAIL() << "built without fonts";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("Uni2-VGA"), std::string::npos) << message;
    EXPECT_NE(message.find("console-setup-linux"), std::string::npos) << message;
  }
}

}  // namespace
