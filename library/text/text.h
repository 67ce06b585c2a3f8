#pragma once
// Fixed-cell bitmap fonts (the BIOS "8X8" and "8X16" tables or a font file),
// text colours and text drawing; the key wait, the blink timer and the text
// entry field.

#include <cstdint>
#include <string>

#include "library/library.h"
#include "platform/memory.h"

namespace rarido {

// The current BitmapFont as GraphicsState holds it: row r of code c is the
// byte at glyphAddress + c * cellHeight + r, bit 7 the leftmost pixel.
struct BitmapFont {
  int16_t cellWidth = 0;
  int16_t cellHeight = 0;
  platform::FarAddress glyphAddress;
};
BitmapFont CurrentFont(const Library& lib);

// The current TextColours: opaque 1 paints the clear bits in background.
struct TextColours {
  int16_t foreground = 0;
  int16_t background = 0;
  int16_t opaque = 0;
};
TextColours CurrentTextColours(const Library& lib);

// Font files: byte 0 the cell width, byte 1 the cell height, then 4096 bytes
// of glyph rows.
inline constexpr int kFontFileHeaderSize = 2;
inline constexpr int kFontTableBytes = 4096;

void LoadBitmapFont(Library& lib, const std::string& name);
void SetTextColours(Library& lib, int16_t foreground, int16_t background, int16_t mode);
void DrawBitmapText(Library& lib, int16_t x, int16_t y, const std::string& text);

// Milliseconds since midnight by the system clock.
float NowMilliseconds(Library& lib);
// The next key from the key buffer without waiting ("" when none).
std::string ReadKey(Library& lib);
void WaitKey(Library& lib, int16_t timeout);
void BlinkTimer(Library& lib, const std::string& command, int16_t period, int16_t& variable);
void TextEntry(Library& lib, int16_t x, int16_t y, std::string& result, int16_t maxlen);

}  // namespace rarido
