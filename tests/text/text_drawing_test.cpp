/*
 * Draws bitmap text and reads the screen back pixel by pixel, comparing it with the glyph bits in
 * emulated memory. TextInMode repeats its tests in several graphics modes: its set-up switches the
 * mode, which also resets the text colours and font, and then paints the area in a poison colour
 * so that untouched pixels can be told from drawn ones. The tests outside that fixture cover
 * drawing without a mode, a font loaded from a file, and the rules of SetTextColours.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "library/device/device.h"
#include "library/text/text.h"
#include "tests/text/text_fixture.h"

namespace {

using rarido::DrawBitmapText;
using rarido::SetTextColours;

struct ModeCase {
  const char* label;
  int16_t mode;
  int16_t white;       // the text colour a mode switch sets
  int16_t foreground;  // colours the tests draw in
  int16_t background;
  // Must differ from both drawing colours, or a pixel left alone could pass for ink or background.
  int16_t poison;  // the screen under the text
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.label; }

// The 8-bit and 4-bit modes take palette numbers, the others packed colours: 0x7C00 is full red in
// 15 bits and 0xF800 in 16. Values above 0x7FFF need the cast, because braces do not allow
// narrowing to int16_t; they read back as the same negative numbers.
const ModeCase kModes[] = {
    {"Mode19", 19, 15, 14, 1, 7},
    {"Vesa8Bit", 0x101, 15, 14, 1, 7},
    {"Vesa15Bit", 0x110, 0x7FFF, 0x7C00, 0x0015, 0x294A},
    {"Vesa16Bit", 0x111, static_cast<int16_t>(0xFFFF), static_cast<int16_t>(0xF800), 0x0015, 0x528A},
    {"Mode12h", 18, 15, 14, 1, 7},
};

class TextInMode : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override {
    // The switch comes before the fill, since the poison has to be painted in the mode under test.
    rarido::SetGraphicsMode(t.lib, GetParam().mode);
    t.Fill(90, 40, 130, 80, GetParam().poison);
  }
  // The expected pixel at (x, y) of text drawn at (left, top).
  int16_t Expected(const std::string& text, int left, int top, int x, int y, bool opaque) {
    const ModeCase& c = GetParam();
    // Division rounds towards zero, so x = 95 with left = 100 also gives k = 0; the test x < left
    // below is what keeps such pixels out of the first cell.
    const int k = (x - left) / 8;
    if (x < left || y < top || y >= top + 16 || k >= static_cast<int>(text.size())) return c.poison;
    // The highest bit is the leftmost pixel. With left = 100, x = 109 is column 1 of the second
    // character, so the row is shifted right by 6.
    const bool ink = (t.GlyphRow(static_cast<uint8_t>(text[k]), y - top) >> (7 - (x - left) % 8)) & 1;
    if (ink) return c.foreground;
    return opaque ? c.background : c.poison;
  }
  text_tests::TextLibrary t;
};

TEST_P(TextInMode, ModeSwitchSetsWhiteOnBlackOpaqueAndThe8x16Font) {
  const rarido::TextColours colours = rarido::CurrentTextColours(t.lib);
  EXPECT_EQ(colours.foreground, GetParam().white);
  EXPECT_EQ(colours.background, 0);
  EXPECT_EQ(colours.opaque, 1);
  EXPECT_EQ(rarido::CurrentFont(t.lib).cellHeight, 16);
}

TEST_P(TextInMode, TwoCharactersCoverTheirTwoCells) {
  const std::string text = "Ag";
  for (int opaque = 0; opaque <= 1; ++opaque) {
    SCOPED_TRACE(opaque ? "opaque" : "transparent");
    // Painted again for each pass, so that glyphs from the transparent pass cannot stand in for
    // ones the opaque pass failed to draw.
    t.Fill(90, 40, 130, 80, GetParam().poison);
    SetTextColours(t.lib, GetParam().foreground, GetParam().background, static_cast<int16_t>(opaque));
    DrawBitmapText(t.lib, 100, 50, text);
    int ink = 0;
    int clear = 0;
    // The cells cover x 100 to 115 and y 50 to 65; the scan goes about five pixels beyond on each
    // side to catch drawing outside them.
    for (int y = 45; y <= 70; ++y) {
      for (int x = 95; x <= 120; ++x) {
        const int16_t expected = Expected(text, 100, 50, x, y, opaque == 1);
        ASSERT_EQ(t.Pixel(x, y), expected) << "(" << x << ", " << y << ")";
        // Counts only inside the two cells, where a clear pixel is background or poison depending
        // on the pass.
        if (x >= 100 && x <= 115 && y >= 50 && y <= 65) (expected == GetParam().foreground ? ink : clear)++;
      }
    }
    // The glyphs have both kinds of bits, so both colours were really tested.
    EXPECT_GT(ink, 0);
    EXPECT_GT(clear, 0);
  }
}

TEST_P(TextInMode, EqualColoursWithTransparentBackgroundDrawNothingVisible) {
  SetTextColours(t.lib, GetParam().poison, GetParam().poison, 0);
  DrawBitmapText(t.lib, 100, 50, "Ag");
  // Ink and background both equal the poison, so any other value means that a colour not asked for
  // reached the screen.
  for (int16_t pixel : t.Pixels(90, 40, 130, 80)) ASSERT_EQ(pixel, GetParam().poison);
}

TEST_P(TextInMode, MonoColoursKeepTheTextColoursForLaterPictures) {
  SetTextColours(t.lib, GetParam().foreground, GetParam().background, 1);
  DrawBitmapText(t.lib, 100, 50, "A");
  // Drawing leaves the text colours in the state for 1-bit pictures, and the picture drawn next
  // relies on them.
  EXPECT_EQ(t.lib.gs.monoForeColour, GetParam().foreground);
  EXPECT_EQ(t.lib.gs.monoBackColour, GetParam().background);
  // A 1-bit picture drawn afterwards: 8 x 1, bits 1010 0000.
  rarido::DrawPicture(t.lib, 90, 75, rarido::PictureHeader(1, 8, 1) + std::string("\xA0", 1));
  EXPECT_EQ(t.Pixel(90, 75), GetParam().foreground);
  EXPECT_EQ(t.Pixel(91, 75), GetParam().background);
  EXPECT_EQ(t.Pixel(92, 75), GetParam().foreground);
}

// Text is drawn once with picture transparency on and once with it off, and both the switch and
// its colour must come out as they went in. "OFF" is given colour 0, yet 5 stays: the colour is
// not taken over when transparency is turned off.
TEST_P(TextInMode, TransparencySettingsAreRestored) {
  rarido::SetTransparency(t.lib, "ON", 5);
  SetTextColours(t.lib, GetParam().foreground, GetParam().background, 0);
  DrawBitmapText(t.lib, 100, 50, "A");
  EXPECT_EQ(t.lib.gs.transparencyOn, 1);
  EXPECT_EQ(t.lib.gs.transparentColour, 5);
  rarido::SetTransparency(t.lib, "OFF", 0);
  SetTextColours(t.lib, GetParam().foreground, GetParam().background, 1);
  DrawBitmapText(t.lib, 100, 50, "A");
  EXPECT_EQ(t.lib.gs.transparencyOn, 0);
  EXPECT_EQ(t.lib.gs.transparentColour, 5);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextInMode, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DrawBitmapText, DrawsNothingBeforeAnyModeOrForEmptyText) {
  text_tests::TextLibrary t;
  SetTextColours(t.lib, 15, 3, 1);
  DrawBitmapText(t.lib, 0, 0, "A");
  // Drawing copies the text foreground into this field, so 0 instead of 15 shows that the call
  // returned before doing so.
  EXPECT_EQ(t.lib.gs.monoForeColour, 0);
  rarido::SetGraphicsMode(t.lib, 19);
  SetTextColours(t.lib, 14, 3, 1);
  t.Fill(0, 0, 20, 20, 7);
  DrawBitmapText(t.lib, 0, 0, "");
  for (int16_t pixel : t.Pixels(0, 0, 20, 20)) ASSERT_EQ(pixel, 7);
  // The text foreground is 14; the field still holding 1 shows that empty text returns before the
  // colours are copied.
  EXPECT_EQ(t.lib.gs.monoForeColour, 1);
}

TEST(DrawBitmapText, DrawsTheGlyphsOfALoadedFontFile) {
  text_tests::TextLibrary t;
  // An 8 x 2 font: code 'A' has the rows 81h and 7Eh, every other code 0.
  std::string file = {8, 2};
  file.resize(2 + 4096, '\0');
  // Two bytes per character after the two header bytes: 'A' is 65, so its rows are at offsets 132
  // and 133.
  file[2 + 'A' * 2] = static_cast<char>(0x81);
  file[2 + 'A' * 2 + 1] = 0x7E;
  t.drive.WriteFile("TWO.FNT", file);
  rarido::SetGraphicsMode(t.lib, 19);
  // Must follow the mode switch, which would put the 8x16 font back.
  rarido::LoadBitmapFont(t.lib, "TWO.FNT");
  SetTextColours(t.lib, 14, 1, 1);
  t.Fill(0, 0, 30, 10, 7);
  DrawBitmapText(t.lib, 10, 4, "AB");
  const int16_t f = 14, b = 1, p = 7;
  // The row runs from x = 9 to 26, with one untouched pixel at each end. 81h sets the outer pixels
  // of 'A', x 10 and 17; 'B' has no bits and is all background from 18 to 25.
  const std::vector<int16_t> row4 = {p, f, b, b, b, b, b, b, f, b, b, b, b, b, b, b, b, p};
  const std::vector<int16_t> row5 = {p, b, f, f, f, f, f, f, b, b, b, b, b, b, b, b, b, p};
  EXPECT_EQ(t.Pixels(9, 4, 26, 4), row4);
  EXPECT_EQ(t.Pixels(9, 5, 26, 5), row5);
  // The row below the text is untouched, so the height of 2 from the file was used rather than 16.
  for (int16_t pixel : t.Pixels(9, 6, 26, 6)) EXPECT_EQ(pixel, p);
}

struct ColoursCase {
  int16_t mode;
  int16_t opaqueBefore;
  int16_t opaqueAfter;
};

TEST(SetTextColours, TakesBothColoursAndSetsOpaqueOnlyForModes0And1) {
  // Modes 0 and 1 start from the opposite setting so that the change is visible; mode 2 is tried
  // from both settings, as it must keep either.
  const ColoursCase cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}, {2, 1, 1}, {-1, 1, 1}, {256, 0, 0}};
  for (const ColoursCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", opaque before " << c.opaqueBefore);
    text_tests::TextLibrary t;
    t.lib.gs.textOpaque = c.opaqueBefore;
    // No graphics mode is set, and the background is negative: both colours are stored as given,
    // without a range check.
    SetTextColours(t.lib, 0x1234, -2, c.mode);
    const rarido::TextColours colours = rarido::CurrentTextColours(t.lib);
    EXPECT_EQ(colours.foreground, 0x1234);
    EXPECT_EQ(colours.background, -2);
    EXPECT_EQ(colours.opaque, c.opaqueAfter);
  }
}

}  // namespace
