#pragma once
// The text part's own beside its procedures (rarido/text.h): the current
// font as GraphicsState holds it, and the font file's layout.

#include <cstdint>

#include "library/library.h"
#include "platform/memory.h"
#include "rarido/text.h"

namespace rarido {

// The current BitmapFont as GraphicsState holds it: row r of code c is the
// byte at glyphAddress + c * cellHeight + r, bit 7 the leftmost pixel.
struct BitmapFont {
  int16_t cellWidth = 0;
  int16_t cellHeight = 0;
  platform::FarAddress glyphAddress;
};
BitmapFont CurrentFont(const Library& lib);

// Font files: byte 0 the cell width, byte 1 the cell height, then 4096 bytes
// of glyph rows.
inline constexpr int kFontFileHeaderSize = 2;
inline constexpr int kFontTableBytes = 4096;

}  // namespace rarido
