#pragma once
// How the readers hand pixels to DrawPicture. A picture string is built with
// as many pixel bytes as any drawing path may read for its depth (a short
// source is padded with zeros), rows that lie wholly outside the screen are
// not drawn at all, and a row too long for one picture string is cut to the
// part that can reach the screen.

#include <cstdint>
#include <span>

#include "library/library.h"

namespace rarido {

// A picture string holds at most this many bytes, its 5-byte header included.
inline constexpr int32_t kMaxPictureStringBytes = 32767;
inline constexpr int32_t kPictureHeaderBytes = 5;

// The pixel bytes a picture string of this depth byte and size must hold so
// that no drawing path reads past it.
int64_t PicturePixelBytes(uint8_t depth, int32_t width, int32_t height);

// Draws width x height pixels whose bytes, as a picture string of the given
// depth would hold them, are in pixels; the top left pixel goes to (x, y).
void DrawPixels(Library& lib, int32_t x, int32_t y, uint8_t depth, int32_t width, int32_t height,
                std::span<const uint8_t> pixels);

// True when row y of the screen cannot show anything, so a reader may skip
// drawing it.
bool RowOffScreen(const Library& lib, int32_t y);

}  // namespace rarido
