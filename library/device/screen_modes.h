#pragma once
// Names for the numbers and words of the device's procedures: the screen
// modes SetGraphicsMode knows and the kinds of DrawLine. The numbers and
// words keep working; these overloads pass them on.

#include <cstdint>

#include "library/device/device.h"

namespace rarido {

/// The screen modes, by the numbers SetGraphicsMode takes: 8, 9 and 18 are
/// the 16-colour planar modes (the video BIOS's 0Eh, 10h and 12h), 19 the
/// 256-colour mode 13h; from 100h on, VESA modes of 256 colours (8 bits a
/// pixel), 32K (15 bits) and 64K (16 bits).
enum class ScreenMode : int16_t {
  Ega640x200x16 = 8,
  Ega640x350x16 = 9,
  Vga640x480x16 = 18,
  Vga320x200x256 = 19,
  Vesa640x400x256 = 0x100,
  Vesa640x480x256 = 0x101,
  Vesa800x600x256 = 0x103,
  Vesa1024x768x256 = 0x105,
  Vesa320x200x32k = 0x10D,
  Vesa320x200x64k = 0x10E,
  Vesa640x480x32k = 0x110,
  Vesa640x480x64k = 0x111,
  Vesa800x600x32k = 0x113,
  Vesa800x600x64k = 0x114,
  Vesa1024x768x32k = 0x116,
  Vesa1024x768x64k = 0x117,
};

inline void SetGraphicsMode(Library& lib, ScreenMode mode) {
  SetGraphicsMode(lib, static_cast<int16_t>(mode));
}

/// What DrawLine draws between its two corners: a line, the outline of the
/// box ("B") or the filled box ("BF").
enum class LineKind { Line, Box, FilledBox };

/// The word DrawLine takes for the kind.
constexpr const char* LineKindWord(LineKind kind) {
  switch (kind) {
    case LineKind::Box:
      return "B";
    case LineKind::FilledBox:
      return "BF";
    case LineKind::Line:
      break;
  }
  return "";
}

inline void DrawLine(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
                     LineKind kind) {
  DrawLine(lib, x1, y1, x2, y2, colour, LineKindWord(kind));
}

}  // namespace rarido
