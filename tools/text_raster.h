#pragma once
// Smooth text for the pictures: a line of text rendered with FreeType as a
// coverage map (0 to 1 per pixel).

#include <filesystem>
#include <string>
#include <vector>

namespace assets {

struct TextCoverage {
  int width = 0;
  int height = 0;
  int baseline = 0;  // row of the map that sits right on the baseline
  std::vector<double> coverage;
};

// tracking adds that many pixels between letters. Throws std::runtime_error
// when the font cannot be opened.
TextCoverage RasteriseText(const std::filesystem::path& fontFile, int pixelSize, const std::string& text,
                           double tracking = 0);

}  // namespace assets
