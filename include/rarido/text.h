#pragma once
// Text in fixed-cell bitmap fonts (the BIOS "8X8" and "8X16" tables or a font
// file) and its colours; the keyboard: keys read without waiting, the key
// wait, the blink timer and the text entry field.

#include <cstdint>
#include <string>

#include "rarido/library.h"

namespace rarido {

/// The current text colours: opaque 1 paints the clear bits in background.
struct TextColours {
  int16_t foreground = 0;
  int16_t background = 0;
  int16_t opaque = 0;
};
TextColours CurrentTextColours(const Library& lib);

/// "8X8" or "8X16": a BIOS character table; any other name: a font file
/// (byte 0 the cell width, byte 1 the cell height, then 4096 bytes of glyph
/// rows).
void LoadBitmapFont(Library& lib, const std::string& name);
/// mode 0 a transparent background, 1 an opaque one, other values keep it.
void SetTextColours(Library& lib, int16_t foreground, int16_t background, int16_t mode);
/// Text in the current font, (x, y) the top-left corner of its first cell.
void DrawBitmapText(Library& lib, int16_t x, int16_t y, const std::string& text);

/// Milliseconds since midnight by the system clock.
float NowMilliseconds(Library& lib);
/// The next key from the key buffer without waiting: "" none, one byte, or 0
/// and the scan code for an extended key.
std::string ReadKey(Library& lib);
/// Waits for a key (dropped) or the milliseconds.
void WaitKey(Library& lib, int16_t timeout);
/// "CTRL": flips the variable between 0 and 1 every period milliseconds.
void BlinkTimer(Library& lib, const std::string& command, int16_t period, int16_t& variable);
/// A modal one-line input field at (x, y); returns at Enter. maxlen 0 is no limit.
void TextEntry(Library& lib, int16_t x, int16_t y, std::string& result, int16_t maxlen);

/// The extended keys, by their scan codes: ReadKey gives them as two bytes,
/// 0 and the scan code.
enum class Key : uint8_t {
  None = 0,
  F1 = 59,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Home = 71,
  Up = 72,
  PageUp = 73,
  Left = 75,
  Right = 77,
  End = 79,
  Down = 80,
  PageDown = 81,
  Insert = 82,
  Delete = 83,
  F11 = 133,
  F12 = 134,
};

/// The characters of the keys that have one but no letter.
inline constexpr char kBackspaceKey = 8;
inline constexpr char kTabKey = 9;
inline constexpr char kEnterKey = 13;
inline constexpr char kEscapeKey = 27;
inline constexpr char kSpaceKey = ' ';

/// A key read without waiting: none, an extended key, or a character.
struct KeyPress {
  Key key = Key::None;  ///< the extended key; None for a character or no key
  char character = 0;   ///< the character; 0 for an extended key or no key
  bool Empty() const { return key == Key::None && character == 0; }
};

/// What ReadKey's text stands for.
KeyPress KeyPressOf(const std::string& read);

/// ReadKey as a KeyPress.
KeyPress ReadKeyPress(Library& lib);

/// The text ReadKey gives for the extended key: 0 and its scan code. (A
/// literal "\0K" is the empty string to std::string, so compare with this.)
std::string KeyText(Key key);

/// True when ReadKey's text is the extended key.
bool IsKey(const std::string& read, Key key);

}  // namespace rarido
