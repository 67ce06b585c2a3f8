#pragma once
// Fixed-cell bitmap fonts (the BIOS "8X8" and "8X16" tables or a font file),
// text colours and text drawing; the key wait, the blink timer and the text
// entry field.

#include <cstdint>
#include <string>

#include "library/library.h"

namespace rarido {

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
