// The 16-colour planar modes (0Eh 640 x 200, 10h 640 x 350, 12h 640 x 480).
// A pixel's 4-bit value is spread over four bit planes: plane k holds bit k.
// Each plane has one bit per pixel, 8 pixels per byte with the leftmost in
// bit 7, 80 bytes per scan line; byte o of plane k lies at video memory
// offset k * 64 KB + o.
//
// The primitives are those of a BASIC runtime: a viewport in absolute screen
// coordinates clips every drawing; lines and box outlines take an optional
// 16-bit style whose bits, most significant first, say which pixels of the
// walk are set; block get and put exchange the planar buffer (width word,
// height word, then per row planes 0..3 of ceil(width / 8) bytes, packed
// into little-endian words).

#include "platform/planar.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace rarido::platform {
namespace {

// Blocks far larger than any screen are refused rather than allocated.
constexpr long long kMaxBlockSide = 4096;

uint8_t BufferByte(const std::vector<uint16_t>& buffer, size_t index) {
  const uint16_t word = buffer[2 + index / 2];
  return static_cast<uint8_t>((index & 1) ? word >> 8 : word & 0xFF);
}

void SetBufferByte(std::vector<uint16_t>& buffer, size_t index, uint8_t value) {
  uint16_t& word = buffer[2 + index / 2];
  word = (index & 1) ? static_cast<uint16_t>((word & 0x00FF) | value << 8)
                     : static_cast<uint16_t>((word & 0xFF00) | value);
}

}  // namespace

void PlanarGraphics::Configure(int width, int height) {
  width_ = width;
  height_ = height;
  ResetViewport();
}

int PlanarGraphics::ReadPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const uint32_t offset = static_cast<uint32_t>(y * BytesPerLine() + x / 8);
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  int value = 0;
  for (int k = 0; k < kPlaneCount; ++k) {
    if (memory_[k * kPlaneSize + offset] & bit) value |= 1 << k;
  }
  return value;
}

void PlanarGraphics::WritePixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const uint32_t offset = static_cast<uint32_t>(y * BytesPerLine() + x / 8);
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  for (int k = 0; k < kPlaneCount; ++k) {
    uint8_t& byte = memory_[k * kPlaneSize + offset];
    byte = (colour >> k & 1) ? (byte | bit) : (byte & ~bit);
  }
}

bool PlanarGraphics::InViewport(long long x, long long y) const {
  return x >= left_ && x <= right_ && y >= top_ && y <= bottom_;
}

void PlanarGraphics::SetPixel(int x, int y, int colour) {
  if (InViewport(x, y)) WritePixel(x, y, colour);
}

int PlanarGraphics::Point(int x, int y) const { return InViewport(x, y) ? ReadPixel(x, y) : -1; }

void PlanarGraphics::Plot(long long x, long long y, Pen& pen) {
  const unsigned k = pen.position++ % 16;
  if (pen.style && !((*pen.style >> (15 - k)) & 1)) return;
  if (InViewport(x, y)) WritePixel(static_cast<int>(x), static_cast<int>(y), pen.colour);
}

// Bresenham's walk from the first point to the second, both included.
void PlanarGraphics::Walk(long long x1, long long y1, long long x2, long long y2, Pen& pen) {
  const long long dx = std::llabs(x2 - x1);
  const long long dy = -std::llabs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  long long error = dx + dy;
  for (;;) {
    Plot(x1, y1, pen);
    if (x1 == x2 && y1 == y2) return;
    const long long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

void PlanarGraphics::Line(int x1, int y1, int x2, int y2, int colour, std::optional<uint16_t> style) {
  Pen pen{colour, style};
  Walk(x1, y1, x2, y2, pen);
}

// The outline is walked top side, bottom side, then the left and right sides
// between them, so each pixel is visited once and the style runs on from side
// to side.
void PlanarGraphics::Box(int x1, int y1, int x2, int y2, int colour, std::optional<uint16_t> style) {
  const long long left = std::min(x1, x2), right = std::max(x1, x2);
  const long long top = std::min(y1, y2), bottom = std::max(y1, y2);
  Pen pen{colour, style};
  Walk(left, top, right, top, pen);
  if (bottom == top) return;
  Walk(left, bottom, right, bottom, pen);
  if (bottom - top < 2) return;
  Walk(left, top + 1, left, bottom - 1, pen);
  if (right != left) Walk(right, top + 1, right, bottom - 1, pen);
}

void PlanarGraphics::FilledBox(int x1, int y1, int x2, int y2, int colour) {
  const int left = std::max(std::min(x1, x2), left_), right = std::min(std::max(x1, x2), right_);
  const int top = std::max(std::min(y1, y2), top_), bottom = std::min(std::max(y1, y2), bottom_);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) WritePixel(x, y, colour);
  }
}

void PlanarGraphics::SetViewport(int x1, int y1, int x2, int y2) {
  left_ = std::max(std::min(x1, x2), 0);
  right_ = std::min(std::max(x1, x2), width_ - 1);
  top_ = std::max(std::min(y1, y2), 0);
  bottom_ = std::min(std::max(y1, y2), height_ - 1);
}

void PlanarGraphics::ResetViewport() {
  left_ = 0;
  top_ = 0;
  right_ = width_ - 1;
  bottom_ = height_ - 1;
}

// Block get reads the screen as it is, viewport or not; pixels off the screen
// read 0. A buffer too small for the block is enlarged.
void PlanarGraphics::GetBlock(int x1, int y1, int x2, int y2, std::vector<uint16_t>& buffer) const {
  const long long left = std::min(x1, x2), top = std::min(y1, y2);
  const long long width = static_cast<long long>(std::max(x1, x2)) - left + 1;
  const long long height = static_cast<long long>(std::max(y1, y2)) - top + 1;
  if (width > kMaxBlockSide || height > kMaxBlockSide) {
    throw std::invalid_argument("block get: the block is larger than 4096 pixels on a side");
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const size_t words = PlanarBufferWords(w, h);
  if (buffer.size() < words) buffer.resize(words);
  buffer[0] = static_cast<uint16_t>(w);
  buffer[1] = static_cast<uint16_t>(h);
  const size_t bytesPerPlane = static_cast<size_t>((w + 7) / 8);
  for (int r = 0; r < h; ++r) {
    const size_t rowStart = static_cast<size_t>(r) * 4 * bytesPerPlane;
    for (size_t i = 0; i < 4 * bytesPerPlane; ++i) SetBufferByte(buffer, rowStart + i, 0);
    for (int c = 0; c < w; ++c) {
      const int value = ReadPixel(static_cast<int>(left + c), static_cast<int>(top + r));
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (c & 7));
      for (int k = 0; k < kPlaneCount; ++k) {
        if (!(value >> k & 1)) continue;
        const size_t index = rowStart + k * bytesPerPlane + c / 8;
        SetBufferByte(buffer, index, BufferByte(buffer, index) | bit);
      }
    }
  }
}

// Block put replaces every pixel of the block inside the viewport, colour 0
// included.
void PlanarGraphics::PutBlock(int x, int y, const std::vector<uint16_t>& buffer) {
  if (buffer.size() < 2) throw std::invalid_argument("block put: the buffer has no width and height");
  const int w = buffer[0], h = buffer[1];
  if (buffer.size() < PlanarBufferWords(w, h)) {
    throw std::invalid_argument("block put: the buffer is shorter than its width and height need");
  }
  const size_t bytesPerPlane = static_cast<size_t>((w + 7) / 8);
  for (int r = 0; r < h; ++r) {
    const size_t rowStart = static_cast<size_t>(r) * 4 * bytesPerPlane;
    for (int c = 0; c < w; ++c) {
      const long long sx = static_cast<long long>(x) + c, sy = static_cast<long long>(y) + r;
      if (!InViewport(sx, sy)) continue;
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (c & 7));
      int value = 0;
      for (int k = 0; k < kPlaneCount; ++k) {
        if (BufferByte(buffer, rowStart + k * bytesPerPlane + c / 8) & bit) value |= 1 << k;
      }
      WritePixel(static_cast<int>(sx), static_cast<int>(sy), value);
    }
  }
}

void PlanarGraphics::Clear() { FilledBox(left_, top_, right_, bottom_, 0); }

}  // namespace rarido::platform
