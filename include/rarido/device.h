#pragma once
// The graphics device: screen modes and clipping, pages, pixels, lines and
// boxes, palette entries and colour values, transparency and line style, and
// picture strings (capture and drawing).
//
// Standard modes (8, 9, 18: 16-colour planar VGA) draw with the platform's
// 16-colour primitives; mode 19 and every VESA mode draw through the display
// driver on interrupt C2h. Every drawing procedure does nothing until a mode
// is set.

#include <cstdint>
#include <span>
#include <string>

#include "rarido/library.h"

namespace rarido {

/// Switches the screen and sets up the mode: the display driver, the palette
/// copy, the clip window (the screen), the BIOS 8 x 16 font and the text
/// colours, the arrow cursor, the mouse range and the theme colours.
void SetGraphicsMode(Library& lib, int16_t mode);
/// The clip window, inclusive; in the 16-colour modes also the viewport and
/// the mouse range.
void SetClipWindow(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
/// Shows a page (VESA 4F07h); nothing before the first mode.
void SetVisualPage(Library& lib, int16_t page);
/// Later drawing in driver modes goes to this page.
void SetActivePage(Library& lib, int16_t page);
/// True in mode 19 and the VESA modes, which the display driver draws.
bool IsDriverMode(const Library& lib);

void PutPixel(Library& lib, int16_t x, int16_t y, int16_t colour);
/// PutPixel (x + i, y, colours[i]) for each i in turn.
void PutPixels(Library& lib, int16_t x, int16_t y, std::span<const uint16_t> colours);
void GetPixel(Library& lib, int16_t x, int16_t y, int16_t& result);
/// kind "" a line, "B" the outline of the box, "BF" the filled box; the line
/// style applies.
void DrawLine(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
              const std::string& kind);
/// The 8-bit components of the library's copy of a palette entry.
void GetPaletteEntry(Library& lib, int16_t index, int16_t& red, int16_t& green, int16_t& blue);
/// Components of 0 to 255 as a 15-bit or a 16-bit colour value.
void RgbToColour15(Library& lib, int16_t red, int16_t green, int16_t blue, int16_t& result);
void RgbToColour16(Library& lib, int16_t red, int16_t green, int16_t blue, int16_t& result);
/// The same from a palette entry.
void PaletteToColour15(Library& lib, int16_t index, int16_t& result);
void PaletteToColour16(Library& lib, int16_t index, int16_t& result);
/// "ON": pictures leave the screen alone where a pixel is the colour.
void SetTransparency(Library& lib, const std::string& onOff, int16_t colour);
/// "ON": a 16-bit dash pattern for lines and outlines.
void SetLineStyle(Library& lib, const std::string& onOff, int16_t pattern);

/// Picture strings: depth byte, 16-bit width and height, then the pixels.
void CapturePicture(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string& picture);
void DrawPicture(Library& lib, int16_t x, int16_t y, const std::string& picture);
/// The 5-byte header of a picture string.
std::string PictureHeader(int depth, int width, int height);
/// Hexadecimal text to bytes.
void HexToBytes(const std::string& hex, std::string& out);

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
