#pragma once
// The graphics device: screen modes and clipping, the display driver on
// interrupt C2h, pixels, lines and boxes, palette entries and colour values,
// transparency and line style, and picture strings (capture and drawing).
//
// Standard modes (8, 9, 18: 16-colour planar VGA) draw with the platform's
// 16-colour primitives; mode 19 and every VESA mode draw through the display
// driver. Every drawing procedure does nothing until a mode is set.

#include <cstdint>
#include <span>
#include <string>

#include "library/library.h"

namespace rarido {

// Modes, clip window, pages. SetGraphicsMode and SetClipWindow also set the
// font, the text colours, the cursor and the mouse range, so they live above
// the text and mouse libraries (library/mode_setup.cpp, Rarido::rarido).
void SetGraphicsMode(Library& lib, int16_t mode);
void SetClipWindow(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The device's part of SetGraphicsMode: the screen mode and the mode fields
// of GraphicsState, the display driver and the palette copy.
void EnterGraphicsMode(Library& lib, int16_t mode);
void SetVisualPage(Library& lib, int16_t page);
void SetActivePage(Library& lib, int16_t page);
inline bool IsDriverMode(const GraphicsState& gs) { return gs.mode > 18; }
inline bool IsDriverMode(const Library& lib) { return IsDriverMode(lib.gs); }

// The display driver. SetGraphicsMode puts kDriverInstallGuard into
// driverInstallMarker around its call of InstallDisplayDriver; any other
// caller ends the program with "Sub gesperrt!".
inline constexpr int16_t kDriverInstallGuard = 0x2C2B;
void InstallDisplayDriver(Library& lib);
void HexToBytes(const std::string& hex, std::string& out);
// Raises interrupt C2h with the library's RegisterBlock (BP = GraphicsState).
void CallDisplayDriver(Library& lib);
// fillColour inside driverScratch.
int16_t FillColour(const Library& lib);
void SetFillColour(Library& lib, int16_t colour);
// Copies bytes into the transfer area of the data segment and points DS:SI at
// them; CopyFromTransfer reads them back after the driver wrote them.
// PointAtTransfer points DS:SI there for a string of size bytes without
// copying it. A string longer than the area takes ends the program.
void CopyToTransfer(Library& lib, const std::string& bytes);
void PointAtTransfer(Library& lib, size_t size);
void CopyFromTransfer(Library& lib, std::string& bytes);

// Pixels, lines and boxes, palette entries, colour values, switches.
void PutPixel(Library& lib, int16_t x, int16_t y, int16_t colour);
// PutPixel (x + i, y, colours[i]) for each i in turn.
void PutPixels(Library& lib, int16_t x, int16_t y, std::span<const uint16_t> colours);
void GetPixel(Library& lib, int16_t x, int16_t y, int16_t& result);
void DrawLine(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
              const std::string& kind);
void GetPaletteEntry(Library& lib, int16_t index, int16_t& red, int16_t& green, int16_t& blue);
void RgbToColour15(Library& lib, int16_t red, int16_t green, int16_t blue, int16_t& result);
void RgbToColour16(Library& lib, int16_t red, int16_t green, int16_t blue, int16_t& result);
void PaletteToColour15(Library& lib, int16_t index, int16_t& result);
void PaletteToColour16(Library& lib, int16_t index, int16_t& result);
void SetTransparency(Library& lib, const std::string& onOff, int16_t colour);
void SetLineStyle(Library& lib, const std::string& onOff, int16_t pattern);

// Picture strings: depth byte, 16-bit width and height, then the pixels.
void CapturePicture(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string& picture);
void DrawPicture(Library& lib, int16_t x, int16_t y, const std::string& picture);
// Builds the 5-byte header of a picture string.
std::string PictureHeader(int depth, int width, int height);

}  // namespace rarido
