#pragma once
// The graphics primitives of the 16-colour planar modes (0Eh, 10h, 12h), as a
// BASIC runtime offers them: pixel set and read, line, box outline and filled
// box (lines and outlines with an optional 16-bit style, most significant bit
// first, one bit per pixel), a viewport in absolute screen coordinates that
// clips everything, block get and put of the planar buffer, clear screen.
//
// Planar buffer: 16-bit words; word 0 the width in pixels, word 1 the height;
// then for each row, top to bottom, planes 0, 1, 2, 3 of ceil(width / 8)
// bytes each, the leftmost pixel in the most significant bit; plane k holds
// bit k of each pixel value. Its size is 2 + 2 * ceil(width / 8) * height
// words.

#include <cstdint>
#include <optional>
#include <vector>

namespace rarido::platform {

class Graphics16 {
 public:
  virtual ~Graphics16() = default;

  virtual void SetPixel(int x, int y, int colour) = 0;
  // The pixel value, or -1 outside the viewport.
  virtual int Point(int x, int y) const = 0;
  virtual void Line(int x1, int y1, int x2, int y2, int colour, std::optional<uint16_t> style) = 0;
  virtual void Box(int x1, int y1, int x2, int y2, int colour, std::optional<uint16_t> style) = 0;
  virtual void FilledBox(int x1, int y1, int x2, int y2, int colour) = 0;
  virtual void SetViewport(int x1, int y1, int x2, int y2) = 0;
  virtual void ResetViewport() = 0;
  // Takes the block (x1, y1)-(x2, y2) into buffer, which the caller has
  // dimensioned (a smaller buffer is enlarged); the width and height words
  // are written too. The screen is read as it is, viewport or not; pixels off
  // the screen read 0. A block over 4096 pixels on a side throws
  // std::invalid_argument.
  virtual void GetBlock(int x1, int y1, int x2, int y2, std::vector<uint16_t>& buffer) const = 0;
  // Writes the buffer with its top left at (x, y), replacing the screen
  // inside the viewport. A buffer shorter than its width and height words
  // need throws std::invalid_argument.
  virtual void PutBlock(int x, int y, const std::vector<uint16_t>& buffer) = 0;
  // Clears the viewport to colour 0.
  virtual void Clear() = 0;
};

// Words of a planar buffer for a block of the given size.
inline size_t PlanarBufferWords(int width, int height) {
  return 2 + 2 * static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height);
}

}  // namespace rarido::platform
