#pragma once
// 8-bit RGB pictures for the previews of the assets, written as PNG files
// with the platform's writer.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assets {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, rows top to bottom

  RgbImage(int w, int h, std::uint8_t grey)
      : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, grey) {}
  void Set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
};

// Each pixel becomes a zoom x zoom square.
RgbImage Enlarge(const RgbImage& image, int zoom);

void WritePng(const RgbImage& image, const std::filesystem::path& path);

}  // namespace assets
