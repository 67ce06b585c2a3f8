#pragma once
// A small GIF reader of the tests' own, written from the GIF87a standard,
// to check what the asset writer produces: header, global colour table and
// the LZW raster of the first image.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools_test {

struct DecodedGif {
  int screenWidth = 0;
  int screenHeight = 0;
  int colourBits = 0;  // from the packed screen byte
  int aspect = -1;
  std::vector<std::uint8_t> globalTable;  // 3 bytes per entry
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  bool localTable = false;
  std::vector<std::uint8_t> pixels;  // width * height indexes
  bool endCodeSeen = false;
  bool trailerSeen = false;
};

// nullopt for a file that is cut short, has a code out of range or more
// pixels than the image holds.
std::optional<DecodedGif> DecodeGif(const std::string& bytes);

}  // namespace tools_test
