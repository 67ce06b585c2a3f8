// Windows bitmaps: the reader draws uncompressed 1-, 4-, 8- and 24-bit
// bitmaps bottom row first, each row as it is stored (fill bytes included)
// handed to DrawPicture; the writer stores a screen rectangle of a 16-colour
// or 8-bit screen with its palette.
//
// Reader decisions for damaged files: a file that ends before its colour
// table is complete keeps the whole entries it has and draws nothing; one that
// ends before its last row draws the rows it holds completely. A zero or
// negative width or height draws no rows; a depth of 0 or below has no
// colour table.

#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/images/decoders.h"
#include "library/images/picture_rows.h"

namespace rarido {

namespace {

constexpr int64_t kHeaderBytes = 54;
constexpr int kWidthAt = 18;
constexpr int kHeightAt = 22;
constexpr int kDepthAt = 28;

void SetMonoColours(Library& lib) {
  switch (lib.gs.bitsPerPixel) {
    case 8:
      lib.gs.monoForeColour = 1;
      lib.gs.monoBackColour = 0;
      break;
    case 15:
      lib.gs.monoForeColour = 0x7FFF;
      lib.gs.monoBackColour = 0;
      break;
    case 16:
      lib.gs.monoForeColour = static_cast<int16_t>(0xFFFF);
      lib.gs.monoBackColour = 0;
      break;
    default:
      break;
  }
}

}  // namespace

void WriteBytes(platform::DosFile& file, int64_t& position, std::string_view bytes) {
  file.WriteAt(position,
               std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  position += static_cast<int64_t>(bytes.size());
}

void ReadBmp(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  std::array<uint8_t, 2> signature{};
  if (!file.ReadAt(0, signature) || signature[0] != 'B' || signature[1] != 'M') return;
  std::optional<int16_t> width = file.Int16At(kWidthAt);
  std::optional<int16_t> height = file.Int16At(kHeightAt);
  std::optional<int16_t> depth = file.Int16At(kDepthAt);
  if (!width || !height || !depth) return;

  int64_t rowsStart = kHeaderBytes;
  if (*depth >= 1 && *depth <= 8) {
    size_t tableBytes = 4 * (size_t{1} << *depth);
    std::vector<uint8_t> table(tableBytes);
    size_t got = file.ReadUpTo(kHeaderBytes, table);
    ApplyColourTable(lib, std::span<const uint8_t>(table.data(), got), 4, 2, 1, 0);
    if (got < tableBytes) return;
    rowsStart += static_cast<int64_t>(tableBytes);
  }
  if (*depth == 1) SetMonoColours(lib);
  if (*depth != 1 && *depth != 4 && *depth != 8 && *depth != 24) return;
  if (*width <= 0 || *height <= 0) return;

  int64_t rowLength = (static_cast<int64_t>(*width) * *depth + 31) / 32 * 4;
  std::vector<uint8_t> row(static_cast<size_t>(rowLength));
  int64_t position = rowsStart;
  for (int32_t r = int32_t{y} + *height - 1; r >= y; --r, position += rowLength) {
    if (RowOffScreen(lib, r)) continue;
    if (!file.ReadAt(position, row)) return;
    DrawPixels(lib, x, r, static_cast<uint8_t>(*depth), *width, 1, row);
  }
}

void WriteBmp(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, platform::DosFile& file) {
  int depth = lib.gs.bitsPerPixel;
  // Only 16-colour and 8-bit screens have a palette a bitmap can carry.
  if (depth != 4 && depth != 8) return;
  int32_t width = int32_t{x2} - x1 + 1;
  int32_t height = int32_t{y2} - y1 + 1;
  if (width <= 0 || height <= 0) return;

  std::string bottomRow;
  CapturePicture(lib, x1, y2, x2, y2, bottomRow);
  size_t pixelBytes = bottomRow.size() > kPictureHeaderBytes ? bottomRow.size() - kPictureHeaderBytes : 0;
  uint32_t rowLength = static_cast<uint32_t>((pixelBytes + 3) / 4 * 4);
  uint32_t entries = 1u << depth;
  uint32_t dataOffset = static_cast<uint32_t>(kHeaderBytes) + 4 * entries;

  std::string header = "BM";
  PutUint32(header, dataOffset + static_cast<uint32_t>(height) * rowLength);
  PutUint32(header, 0);
  PutUint32(header, dataOffset);
  PutUint32(header, 40);
  PutUint32(header, static_cast<uint32_t>(width));
  PutUint32(header, static_cast<uint32_t>(height));
  PutUint16(header, 1);
  PutUint16(header, static_cast<uint32_t>(depth));
  PutUint32(header, 0);     // compression
  PutUint32(header, 0);     // image size
  PutUint32(header, 2834);  // pixels per metre
  PutUint32(header, 2834);
  PutUint32(header, 0);  // colours used
  PutUint32(header, 0);  // important colours
  for (uint32_t i = 0; i < entries; ++i) {
    int16_t red = 0, green = 0, blue = 0;
    GetPaletteEntry(lib, static_cast<int16_t>(i), red, green, blue);
    header.push_back(static_cast<char>(blue));
    header.push_back(static_cast<char>(green));
    header.push_back(static_cast<char>(red));
    header.push_back('\0');
  }
  int64_t position = 0;
  WriteBytes(file, position, header);

  for (int32_t r = y2; r >= y1; --r) {
    std::string row;
    if (r == y2) {
      row = std::move(bottomRow);
    } else {
      CapturePicture(lib, x1, static_cast<int16_t>(r), x2, static_cast<int16_t>(r), row);
    }
    row.erase(0, std::min<size_t>(row.size(), kPictureHeaderBytes));
    row.resize((row.size() + 3) / 4 * 4, ' ');
    WriteBytes(file, position, row);
  }
}

}  // namespace rarido
