/*
 * Checks how LoadBitmapFont turns a name into the current font, either a BIOS table or a font file
 * on the temporary drive, and what stays in place when a file is refused. Each test builds its own
 * library on a new machine, so no font carries over from one case to the next. The result is read
 * back through CurrentFont and from the emulated memory behind FontTable().
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "library/text/text.h"
#include "platform/dos_files.h"
#include "platform/video.h"
#include "tests/text/text_fixture.h"

namespace {

using rarido::CurrentFont;
using rarido::LoadBitmapFont;

struct BiosFontCase {
  const char* name;
  int16_t cellHeight;
  bool eightByEight;
};
// GoogleTest finds this overload by the parameter's type and prints the name in failure messages;
// without it the case would be shown as raw bytes.
void PrintTo(const BiosFontCase& c, std::ostream* os) { *os << c.name; }

class BiosFont : public ::testing::TestWithParam<BiosFontCase> {};

TEST_P(BiosFont, SelectsTheBiosTableAndGivesTheDriverItsBaseBack) {
  const BiosFontCase& c = GetParam();
  text_tests::TextLibrary t;
  // A value the library would not leave there by itself, so the check at the end proves that the
  // call set BP to the graphics state's offset.
  t.lib.regs.bp = 0xBEEF;
  LoadBitmapFont(t.lib, c.name);
  const rarido::BitmapFont font = CurrentFont(t.lib);
  EXPECT_EQ(font.cellWidth, 8);
  EXPECT_EQ(font.cellHeight, c.cellHeight);
  const rarido::platform::FarAddress table =
      c.eightByEight ? t.machine.video().Font8x8() : t.machine.video().Font8x16();
  EXPECT_EQ(font.glyphAddress, table);
  EXPECT_EQ(t.lib.regs.bp, rarido::kGraphicsStateOffset);
}

INSTANTIATE_TEST_SUITE_P(Names, BiosFont,
                         ::testing::Values(BiosFontCase{"8X8", 8, true}, BiosFontCase{"8x8", 8, true},
                                           BiosFontCase{"8X16", 16, false}, BiosFontCase{"8x16", 16, false}),
                         [](const auto& info) {
                           // The characters are letters and digits, as GoogleTest requires of a
                           // test name, and the two spellings of each size stay distinct by case.
                           std::string name = info.param.name;
                           return "Font" + name;
                         });

// A font file: width, height, then `rows` bytes of a pattern that has no zero.
std::string FontFile(int width, int height, size_t rows) {
  std::string bytes{static_cast<char>(width), static_cast<char>(height)};
  // The values run from 1 to 251 and start again: i = 250 gives 251 and i = 251 gives 1. A zero
  // found in the table is therefore never a file byte, and since 251 does not divide the table
  // evenly, a copy shifted by a whole number of cells would show.
  for (size_t i = 0; i < rows; ++i) bytes.push_back(static_cast<char>(1 + i % 251));
  return bytes;
}

struct FontFileCase {
  const char* label;
  std::optional<std::string> file;  // nullopt: no such file
  bool loads;
  int16_t cellHeight;
  // False for a file that never existed, which the load must not create, and for the zero-byte
  // file, which is expected to be gone afterwards.
  bool fileRemains;
};
void PrintTo(const FontFileCase& c, std::ostream* os) { *os << c.label; }

class FontFileLoad : public ::testing::TestWithParam<FontFileCase> {};

constexpr uint8_t kPoison = 0xAA;

TEST_P(FontFileLoad, LoadsGoodFilesAndKeepsTheFontOtherwise) {
  const FontFileCase& c = GetParam();
  text_tests::TextLibrary t;
  if (c.file) t.drive.WriteFile("FONT.FNT", *c.file);
  // Starts from a known BIOS font, so a refused file can be recognised by all three font fields
  // being unchanged.
  LoadBitmapFont(t.lib, "8X16");
  const rarido::BitmapFont before = CurrentFont(t.lib);
  const uint32_t table = t.lib.FontTable().Linear();
  // Marks the whole table first: a refused load must leave every mark, and an accepted one must
  // overwrite even the part that the file is too short to fill.
  for (int i = 0; i < rarido::kFontTableBytes; ++i) t.machine.memory().Write8(table + i, kPoison);

  // The name is in lower case while the file was written in upper case, so the lookup has to
  // ignore case.
  LoadBitmapFont(t.lib, "font.fnt");

  const rarido::BitmapFont after = CurrentFont(t.lib);
  EXPECT_EQ(t.drive.Exists("FONT.FNT"), c.fileRemains);
  if (!c.loads) {
    EXPECT_EQ(after.cellWidth, before.cellWidth);
    EXPECT_EQ(after.cellHeight, before.cellHeight);
    EXPECT_EQ(after.glyphAddress, before.glyphAddress);
    for (int i = 0; i < rarido::kFontTableBytes; ++i)
      ASSERT_EQ(t.machine.memory().Read8(table + i), kPoison) << i;
    return;
  }
  EXPECT_EQ(after.cellWidth, 8);
  EXPECT_EQ(after.cellHeight, c.cellHeight);
  EXPECT_EQ(after.glyphAddress, t.lib.FontTable());
  // The table holds the file's bytes from offset 2 on; bytes the file lacks read as 0.
  for (int i = 0; i < rarido::kFontTableBytes; ++i) {
    const size_t at = static_cast<size_t>(i) + rarido::kFontFileHeaderSize;
    // For Short8x8 the file has 2050 bytes: table bytes 0 to 2047 come from it and the later ones
    // must be 0. For HeaderOnly, at is already 2 for i = 0, so the whole table must be 0.
    const uint8_t expected = at < c.file->size() ? static_cast<uint8_t>((*c.file)[at]) : 0;
    ASSERT_EQ(t.machine.memory().Read8(table + i), expected) << "table byte " << i;
  }
}

// The accepted files have width 8 and heights from 1 to 16; widths 0 and 9 and heights 0 and 17
// lie just outside or at zero and are refused.
INSTANTIATE_TEST_SUITE_P(
    Files, FontFileLoad,
    ::testing::Values(FontFileCase{"Full8x16", FontFile(8, 16, 4096), true, 16, true},
                      FontFileCase{"LongerThanTheTable", FontFile(8, 16, 5000), true, 16, true},
                      FontFileCase{"Short8x8", FontFile(8, 8, 2048), true, 8, true},
                      FontFileCase{"HeaderOnly", FontFile(8, 14, 0), true, 14, true},
                      FontFileCase{"OneRowCells", FontFile(8, 1, 256), true, 1, true},
                      FontFileCase{"Missing", std::nullopt, false, 0, false},
                      FontFileCase{"Empty", std::string(), false, 0, false},
                      FontFileCase{"WidthNine", FontFile(9, 16, 4096), false, 0, true},
                      FontFileCase{"WidthZero", FontFile(0, 16, 4096), false, 0, true},
                      FontFileCase{"HeightZero", FontFile(8, 0, 4096), false, 0, true},
                      FontFileCase{"HeightSeventeen", FontFile(8, 17, 4096), false, 0, true},
                      FontFileCase{"OneByte", std::string("\x08", 1), false, 0, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A missing file in an existing folder quietly keeps the font, as the Missing case shows; a
// missing folder throws instead.
TEST(FontFileLoad, AFileThatCannotBeOpenedIsAFileError) {
  text_tests::TextLibrary t;
  EXPECT_THROW(LoadBitmapFont(t.lib, "NOFOLDER\\FONT.FNT"), rarido::platform::DosError);
}

}  // namespace
