#pragma once
// Reads a PNG written by the platform back for checks: paletted images keep
// their indices, RGB images their colours.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testing_support {

struct PngImage {
  int width = 0;
  int height = 0;
  bool paletted = false;
  std::vector<uint8_t> pixels;  // one index, or three bytes R G B, per pixel

  int Index(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

PngImage ReadPng(const std::filesystem::path& path);

}  // namespace testing_support
