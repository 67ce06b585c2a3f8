// The shell's proportional font: 224 glyphs of up to 16 pixel columns by 13
// rows for the codes 32 to 255, drawn pixel by pixel, with slant (italic)
// and doubling (bold).

#include <cstddef>

#include "shell/shell.h"

namespace tarn {

namespace {

// Glyph of a character code: codes below 32 (and any code that is not a
// byte) use glyph 0, the glyph of the blank.
int GlyphIndex(int code) {
  const int glyph = code - 32;
  return glyph >= 0 && glyph < kShellGlyphCount ? glyph : 0;
}

// Italic slant of row r: the top rows lean furthest to the right.
int Slant(int row, bool italic) {
  if (!italic) return 0;
  if (row <= 2) return 3;
  if (row <= 5) return 2;
  if (row <= 8) return 1;
  return 0;
}

}  // namespace

bool Shell::LoadShellFontTable(const std::string& fileBytes) {
  ShellFontTable table{};
  size_t position = 0;
  auto readWord = [&](int16_t& word) {
    if (position + 2 > fileBytes.size()) return false;
    const auto low = static_cast<uint8_t>(fileBytes[position]);
    const auto high = static_cast<uint8_t>(fileBytes[position + 1]);
    word = static_cast<int16_t>(low | (high << 8));
    position += 2;
    return true;
  };
  for (auto& entry : table) {
    if (!readWord(entry[0])) return false;
    if (entry[0] < 0 || entry[0] > kShellGlyphMaxColumns) return false;
    for (int column = 1; column <= entry[0]; ++column) {
      if (!readWord(entry[column])) return false;
    }
  }
  fontTable = table;
  return true;
}

void Shell::ShellDrawChar(int16_t& x, int16_t y, int16_t code, int16_t colour, int16_t style) {
  const auto& glyph = fontTable[GlyphIndex(code)];
  const int columns = glyph[0];
  const bool italic = (style & kStyleItalic) != 0;
  const bool bold = (style & kStyleBold) != 0;
  auto drawGlyph = [&](int originX) {
    for (int column = 1; column <= columns; ++column) {
      const int word = glyph[column];
      for (int row = 0; row < kShellGlyphRows; ++row) {
        if ((word >> (12 - row)) & 1) Pixel(originX + column + Slant(row, italic), y + row, colour);
      }
    }
  };
  drawGlyph(x);
  if (bold) drawGlyph(x + 1);
  x = static_cast<int16_t>(x + columns + 1 + (bold ? 1 : 0));
}

void Shell::ShellDrawText(int16_t& x, int16_t y, const std::string& text, int16_t colour, int16_t style) {
  for (const char character : text) ShellDrawChar(x, y, static_cast<uint8_t>(character), colour, style);
}

int16_t Shell::ShellTextWidth(const std::string& text, int16_t style) const {
  const bool bold = (style & kStyleBold) != 0;
  int width = 0;
  for (const char character : text)
    width += fontTable[GlyphIndex(static_cast<uint8_t>(character))][0] + 1 + (bold ? 1 : 0);
  if ((style & kStyleItalic) != 0) width += 3;
  return static_cast<int16_t>(width);
}

void Shell::ShellDrawTextCentred(int16_t& x, int16_t y, const std::string& text, int16_t colour,
                                 int16_t style) {
  const double width = ShellTextWidth(text, style);
  x = static_cast<int16_t>(Nearest(x - width / 2));
  ShellDrawText(x, y, text, colour, style);
}

}  // namespace tarn
