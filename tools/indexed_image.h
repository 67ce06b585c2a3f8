#pragma once
// A picture of palette indexes, as the GIF writer takes it.

#include <cstdint>
#include <vector>

namespace assets {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom

  IndexedImage(int w, int h, std::uint8_t fill)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  std::uint8_t At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
};

}  // namespace assets
