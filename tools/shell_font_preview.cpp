/*
 * Draws text into an RGB picture glyph by glyph and uses that for both halves of the preview.
 * Sample lines run down the top, then every glyph is drawn in a framed cell of the table below.
 * The pen position x is passed by reference, so each glyph, and each further call with the same x,
 * continues where the last ended.
 */
#include "tools/shell_font_preview.h"

namespace assets {
namespace {

int Slant(int row, int style) {
  if ((style & 1) == 0) return 0;
  if (row <= 2) return 3;
  if (row <= 5) return 2;
  if (row <= 8) return 1;
  return 0;
}

const ShellGlyph& GlyphOf(const ShellFont& font, unsigned char code) {
  // Codes below 32 have no glyph and draw as glyph 0, the space; the highest code, 255, gives
  // index 223, the last one.
  return font[code < kShellFirstCode ? 0 : code - kShellFirstCode];
}

}  // namespace

void DrawShellText(RgbImage& image, const ShellFont& font, int& x, int y, const std::string& text,
                   PreviewColour colour, int style) {
  for (char c : text) {
    const ShellGlyph& glyph = GlyphOf(font, static_cast<unsigned char>(c));
    const int passes = (style & 2) ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (int column = 0; column < static_cast<int>(glyph.columns.size()); ++column) {
        for (int row = 0; row < kShellGlyphRows; ++row) {
          if (glyph.Inked(column, row)) {
            // Set ignores pixels outside the picture, so text that is too long is clipped at the
            // edge.
            image.Set(x + pass + column + 1 + Slant(row, style), y + row, colour.r, colour.g, colour.b);
          }
        }
      }
    }
    // The slant is not counted, so the upper rows of a slanted glyph may reach over the next one.
    // Five columns advance x by 6, or by 7 in bold.
    x += static_cast<int>(glyph.columns.size()) + 1 + ((style & 2) ? 1 : 0);
  }
}

RgbImage MakeShellFontPreview(const ShellFont& font) {
  constexpr int kCell = 20;
  constexpr int kTableTop = 150;
  RgbImage image(16 * kCell + 20 + 160, kTableTop + 14 * kCell + 10, 218);
  const PreviewColour black{0, 0, 0};

  const char* samples[] = {"Welcome to Tarn 2.0!", "Files  System  Tarn 0.04 - 26/08/05",
                           "Loading display settings", "The quick brown fox jumps over the lazy dog.",
                           "\x8E\x99\x9A \x84\x94\x81\xE1 \x82\x8A\x87 0123456789 (%&@#?)"};
  int y = 6;
  for (const char* sample : samples) {
    for (int style = 0; style < 4 && y < kTableTop - 14; ++style) {
      // Only the first sample is shown in all four styles; the others stop after the plain one.
      // That makes eight lines, at y 6 to 111, clear of the table.
      if (style > 0 && sample != samples[0]) break;
      int x = 6;
      DrawShellText(image, font, x, y, sample, black, style);
      y += 15;
    }
  }

  // The glyph table: cells of 20 pixels, a light frame marks the 16 x 13 cell.
  for (int g = 0; g < kShellGlyphCount; ++g) {
    // Glyph 33 (code 65) falls in column 1 of row 2, so its cell starts at 30, 190.
    const int left = 10 + (g % 16) * kCell;
    const int top = kTableTop + (g / 16) * kCell;
    for (int i = -1; i <= kShellGlyphMaxColumns; ++i) {
      image.Set(left + i, top - 1, 190, 190, 230);
      image.Set(left + i, top + kShellGlyphRows, 190, 190, 230);
    }
    for (int row = -1; row <= kShellGlyphRows; ++row) {
      image.Set(left - 1, top + row, 190, 190, 230);
      image.Set(left + kShellGlyphMaxColumns, top + row, 190, 190, 230);
    }
    // DrawShellText starts one pixel right of x, so this puts column 0 exactly at left, inside the
    // frame.
    int x = left - 1;
    DrawShellText(image, font, x, top, std::string(1, static_cast<char>(g + kShellFirstCode)), black, 0);
  }
  return image;
}

}  // namespace assets
