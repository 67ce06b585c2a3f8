// The PCX reader: 256-colour, single-plane, run-length encoded pictures of
// version 5, top row first, with the 256-entry palette in the last 768 bytes
// of the file. A file whose first byte is "B" is a bitmap and goes to the BMP
// reader; a file of more than one plane is refused like another depth.
//
// Rows are as long in the file as the bytes-per-line field says when it is
// at least the width and at most the width rounded up to a multiple of 4
// (makers write odd lengths and pad to 2 or 4); any other value gives the
// width rounded up to even, the length the format prescribes.
//
// Decisions for damaged files: a file too short to hold the palette draws
// nothing and keeps the palette; the pixel data ends where the palette begins,
// and a row that the data does not complete is not drawn. A zero or negative
// width or height draws nothing.

#include <vector>

#include "library/images/decoders.h"
#include "library/images/picture_rows.h"

namespace rarido {

namespace {
constexpr int64_t kPlanesAt = 65;
constexpr int64_t kBytesPerLineAt = 66;
constexpr int64_t kPixelDataStart = 128;
constexpr int64_t kPaletteBytes = 768;
constexpr uint8_t kRunMarker = 0xC0;

int32_t RowLength(int32_t width, uint16_t bytesPerLine) {
  if (bytesPerLine >= width && bytesPerLine <= (width + 3) / 4 * 4) return bytesPerLine;
  return width + (width & 1);
}
}  // namespace

void ReadPcx(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  std::array<uint8_t, 4> header{};
  size_t got = file.ReadUpTo(0, header);
  if (got >= 1 && header[0] == 'B') {
    ReadBmp(lib, x, y, file);
    return;
  }
  if (got < 4 || header[0] != 10 || header[1] != 5 || header[2] != 1 || header[3] != 8) return;
  std::optional<int16_t> xMax = file.Int16At(8);
  std::optional<int16_t> yMax = file.Int16At(10);
  std::optional<uint8_t> planes = file.ByteAt(kPlanesAt);
  std::optional<uint16_t> bytesPerLine = file.Uint16At(kBytesPerLineAt);
  if (!xMax || !yMax || planes != 1 || !bytesPerLine || file.Length() < kPaletteBytes) return;

  int64_t paletteStart = file.Length() - kPaletteBytes;
  std::array<uint8_t, kPaletteBytes> palette{};
  if (!file.ReadAt(paletteStart, palette)) return;
  ApplyColourTable(lib, palette, 3, 0, 1, 2);

  int32_t width = int32_t{*xMax} + 1;
  int32_t height = int32_t{*yMax} + 1;
  if (width <= 0 || height <= 0) return;
  int32_t rowLength = RowLength(width, *bytesPerLine);
  std::vector<uint8_t> row(static_cast<size_t>(rowLength));

  file.Seek(kPixelDataStart);
  for (int32_t k = 0; k < height; ++k) {
    int32_t filled = 0;
    while (filled < rowLength) {
      if (file.Position() >= paletteStart) return;
      uint8_t value = *file.NextByte();
      int32_t count = 1;
      if (value >= kRunMarker) {
        count = value - kRunMarker;
        if (file.Position() >= paletteStart) return;
        value = *file.NextByte();
      }
      // A run that passes the end of the row is cut there.
      int32_t stored = std::min(count, rowLength - filled);
      std::fill_n(row.begin() + filled, stored, value);
      filled += stored;
    }
    DrawPixels(lib, x, int32_t{y} + k, 8, width, 1, row);
  }
}

}  // namespace rarido
