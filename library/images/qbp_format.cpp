// QBP pictures: the magic "QBP V1.0", the depth, width and height as int16,
// then the pixel rows top first with no fill: one byte per pixel at depth 8
// (16-colour screens store each 4-bit index in a byte of its own), two bytes
// otherwise. Pictures of up to 7000 pixels are read and drawn in one piece,
// larger ones a row at a time.
//
// Reader decisions: a file that ends before its last row draws the rows it
// holds completely; a zero or negative width or height draws nothing.

#include <string>
#include <string_view>
#include <vector>

#include "library/device/device.h"
#include "library/images/decoders.h"
#include "library/images/picture_rows.h"

namespace rarido {

namespace {
constexpr std::string_view kMagic = "QBP V1.0";
constexpr int64_t kPixelsAt = 14;
constexpr int32_t kOnePieceLimit = 7000;
}  // namespace

void ReadQbp(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  std::array<uint8_t, 8> magic{};
  if (!file.ReadAt(0, magic) || std::string_view(reinterpret_cast<const char*>(magic.data()), 8) != kMagic)
    return;
  std::optional<int16_t> depth = file.Int16At(8);
  std::optional<int16_t> width = file.Int16At(10);
  std::optional<int16_t> height = file.Int16At(12);
  if (!depth || !width || !height || *width <= 0 || *height <= 0) return;
  int32_t bytesPerPixel = *depth == 8 ? 1 : 2;
  int64_t rowBytes = int64_t{*width} * bytesPerPixel;
  uint8_t pictureDepth = static_cast<uint8_t>(*depth);

  if (int32_t{*width} * *height > kOnePieceLimit) {
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    for (int32_t r = 0; r < *height; ++r) {
      int32_t screenRow = int32_t{y} + r;
      if (RowOffScreen(lib, screenRow)) continue;
      if (!file.ReadAt(kPixelsAt + r * rowBytes, row)) return;
      DrawPixels(lib, x, screenRow, pictureDepth, *width, 1, row);
    }
    return;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes * *height));
  size_t got = file.ReadUpTo(kPixelsAt, pixels);
  int32_t rows = static_cast<int32_t>(static_cast<int64_t>(got) / rowBytes);
  DrawPixels(lib, x, y, pictureDepth, *width, rows, pixels);
}

void WriteQbp(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, platform::DosFile& file) {
  int depth = lib.gs.bitsPerPixel;
  int32_t width = int32_t{x2} - x1 + 1;
  int32_t height = int32_t{y2} - y1 + 1;
  std::string header(kMagic);
  PutUint16(header, static_cast<uint32_t>(depth == 4 ? 8 : depth));
  PutUint16(header, static_cast<uint32_t>(width));
  PutUint16(header, static_cast<uint32_t>(height));
  int64_t position = 0;
  WriteBytes(file, position, header);
  // Corners in reverse order are outside the contract: the header alone says so.
  if (width <= 0) return;

  for (int32_t r = y1; r <= y2; ++r) {
    std::string captured;
    CapturePicture(lib, x1, static_cast<int16_t>(r), x2, static_cast<int16_t>(r), captured);
    std::string_view packed =
        std::string_view(captured).substr(std::min<size_t>(captured.size(), kPictureHeaderBytes));
    std::string row;
    if (depth == 4) {
      // Two pixels per captured byte, the left one in the high half.
      for (char byte : packed) {
        uint8_t value = static_cast<uint8_t>(byte);
        row.push_back(static_cast<char>(value >> 4));
        row.push_back(static_cast<char>(value & 0x0F));
      }
      row.resize(std::min<size_t>(row.size(), static_cast<size_t>(width)));
    } else {
      row = packed;
    }
    WriteBytes(file, position, row);
  }
}

}  // namespace rarido
