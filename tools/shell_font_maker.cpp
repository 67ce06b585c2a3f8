/*
 * Builds the glyphs code by code: each code is mapped to Unicode, rendered as a one-bit bitmap,
 * shifted so that its baseline meets the layout's baseline row, and trimmed to the columns with
 * ink. A character the face lacks takes the hollow box instead, and a bitmap without ink becomes
 * blank columns.
 */
#include "tools/shell_font_maker.h"

#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "tools/font_face.h"

namespace assets {
namespace {

// A hollow box of five columns over the x-height, for characters the font lacks.
ShellGlyph MissingGlyph(const ShellFontLayout& layout) {
  // With baselineRow 10 the box spans rows 4 to 10: the sides are 0x1FC and the middle columns
  // 0x104.
  const int top = layout.baselineRow - 6;
  const int bottom = layout.baselineRow;
  std::uint16_t side = 0;
  for (int row = top; row <= bottom; ++row) side |= 1u << (kShellGlyphRows - 1 - row);
  const std::uint16_t middle = static_cast<std::uint16_t>((1u << (kShellGlyphRows - 1 - top)) |
                                                          (1u << (kShellGlyphRows - 1 - bottom)));
  return ShellGlyph{{side, middle, middle, middle, side}};
}

ShellGlyph BlankGlyph(const ShellFontLayout& layout) {
  return ShellGlyph{std::vector<std::uint16_t>(layout.blankColumns, 0)};
}

// Places the rendered one-bit bitmap in the cell and keeps its inked columns.
ShellGlyph CellFromBitmap(const FT_GlyphSlot slot, const ShellFontLayout& layout) {
  const FT_Bitmap& bitmap = slot->bitmap;
  // The loop below steps down the buffer by pitch, which needs rows stored top to bottom; a
  // negative pitch means the reverse.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch < 0) {
    throw std::runtime_error("FreeType gave no one-bit bitmap");
  }
  std::vector<std::uint16_t> columns(bitmap.width, 0);
  for (unsigned int bitmapRow = 0; bitmapRow < bitmap.rows; ++bitmapRow) {
    // Bitmap row bitmap_top - 1 lies right above the baseline.
    const int cellRow = layout.baselineRow + 1 - slot->bitmap_top + static_cast<int>(bitmapRow);
    // Rows outside the cell are cut off: with baselineRow 10 a bitmap_top of 8 starts at row 3,
    // but one of 12 starts at row -1 and loses its top row.
    if (cellRow < 0 || cellRow >= kShellGlyphRows) continue;
    const unsigned char* bits = bitmap.buffer + static_cast<std::size_t>(bitmapRow) * bitmap.pitch;
    for (unsigned int column = 0; column < bitmap.width; ++column) {
      // Eight pixels share a byte, the leftmost in the high bit: column 10 is bit 5 of byte 1.
      if ((bits[column / 8] >> (7 - column % 8)) & 1) {
        columns[column] |= static_cast<std::uint16_t>(1u << (kShellGlyphRows - 1 - cellRow));
      }
    }
  }
  std::size_t first = 0;
  while (first < columns.size() && columns[first] == 0) ++first;
  std::size_t last = columns.size();
  while (last > first && columns[last - 1] == 0) --last;
  if (first == last) return BlankGlyph(layout);
  // Wider glyphs lose their right-hand columns, since EncodeShellFont throws above 16.
  last = std::min(last, first + kShellGlyphMaxColumns);
  return ShellGlyph{std::vector<std::uint16_t>(columns.begin() + first, columns.begin() + last)};
}

}  // namespace

ShellFont RenderShellFont(const std::filesystem::path& fontFile, const ShellFontLayout& layout) {
  const FontFace face(fontFile, layout.pixelSize);
  ShellFont font;
  for (int g = 0; g < kShellGlyphCount; ++g) {
    const char32_t character =
        rarido::platform::Cp437ToUnicode(static_cast<std::uint8_t>(g + kShellFirstCode)).value_or(0);
    // The columns are copied out at once because FreeType reuses a face's glyph slot for the next
    // load.
    font[g] = face.Has(character) ? CellFromBitmap(face.Render(character, FT_LOAD_TARGET_MONO), layout)
                                  : MissingGlyph(layout);
  }
  return font;
}

}  // namespace assets
