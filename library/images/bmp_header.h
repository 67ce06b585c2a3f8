#pragma once
// The header of a Windows or OS/2 bitmap as the file states it, shared by the
// BMP reader and PictureInfo. The 12-byte core header keeps 16-bit width and
// height at 18 and 20, the depth at 24 and 3-byte colour entries; every other
// header keeps 32-bit width and height at 18 and 22, the depth at 28 and
// 4-byte entries, and, except the 16-byte OS/2 header that ends before them,
// the compression (30) and colours-used (46) fields.

#include <cstdint>
#include <optional>

#include "library/images/picture_file.h"

namespace rarido {

// Values of the compression field that the reader draws.
inline constexpr uint32_t kBmpUncompressed = 0;
inline constexpr uint32_t kBmpRunLength8 = 1;
inline constexpr uint32_t kBmpRunLength4 = 2;

struct BmpHeader {
  int64_t width = 0;
  int64_t height = 0;  // negative: rows stored top row first
  int32_t depth = 0;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  uint32_t dataOffset = 0;
  int64_t colourTableAt = 0;
  int32_t colourEntryBytes = 4;
};

// Reads the header fields; nullopt when the file does not hold the width,
// height and depth fields of its header kind.
std::optional<BmpHeader> ReadBmpHeader(PictureFile& file);

}  // namespace rarido
