#pragma once
// The four bit planes of the 16-colour modes and the primitives drawn on them.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics16.h"

namespace rarido::platform {

// Plane k of the VGA's 256 KB is the 64 KB at video memory offset k * 64 KB.
inline constexpr uint32_t kPlaneSize = 0x10000;
inline constexpr int kPlaneCount = 4;

class PlanarGraphics : public Graphics16 {
 public:
  explicit PlanarGraphics(std::vector<uint8_t>& videoMemory) : memory_(videoMemory) {}

  // Takes the screen size of a planar mode and resets the viewport; a size of
  // 0 x 0 (any other mode) makes every primitive do nothing.
  void Configure(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BytesPerLine() const { return width_ / 8; }

  // Pixel access of the whole screen, without the viewport; pixels outside the
  // screen read 0 and are not written.
  int ReadPixel(int x, int y) const;
  void WritePixel(int x, int y, int colour);

  void SetPixel(int x, int y, int colour) override;
  int Point(int x, int y) const override;
  void Line(int x1, int y1, int x2, int y2, int colour, std::optional<uint16_t> style) override;
  void Box(int x1, int y1, int x2, int y2, int colour, std::optional<uint16_t> style) override;
  void FilledBox(int x1, int y1, int x2, int y2, int colour) override;
  void SetViewport(int x1, int y1, int x2, int y2) override;
  void ResetViewport() override;
  void GetBlock(int x1, int y1, int x2, int y2, std::vector<uint16_t>& buffer) const override;
  void PutBlock(int x, int y, const std::vector<uint16_t>& buffer) override;
  void Clear() override;

 private:
  // The style position of a line or box outline, advancing for every pixel.
  struct Pen {
    int colour;
    std::optional<uint16_t> style;
    unsigned position = 0;
  };
  void Plot(long long x, long long y, Pen& pen);
  void Walk(long long x1, long long y1, long long x2, long long y2, Pen& pen);
  bool InViewport(long long x, long long y) const;

  std::vector<uint8_t>& memory_;
  int width_ = 0;
  int height_ = 0;
  int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;  // viewport, inclusive
};

}  // namespace rarido::platform
