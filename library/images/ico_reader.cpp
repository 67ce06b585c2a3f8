// The ICO reader: the colour bitmap of the first icon of a 16-colour icon
// file, 4 bits per pixel, bottom row first, from fixed offsets. The
// transparency mask is not read; every pixel is drawn.
//
// Rows are nearest(w / 2) bytes long in the file (a half goes to the even
// neighbour), which is one byte short of the pixels for some odd widths; the
// missing last nibble is drawn as colour 0. A file that ends inside the
// colour table keeps the whole entries it has and draws nothing; one that
// ends inside the bitmap draws the rows it holds completely.

#include <vector>

#include "library/images/decoders.h"
#include "library/images/picture_rows.h"

namespace rarido {

namespace {
constexpr int64_t kColourTableAt = 142;
constexpr int64_t kBitmapAt = 206;

// w / 2 rounded to the nearest whole number, a half to the even neighbour.
int32_t IconRowLength(int32_t width) {
  int32_t half = width / 2;
  if (width % 2 == 1 && half % 2 == 1) ++half;
  return half;
}
}  // namespace

void ReadIco(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  std::array<uint8_t, 3> entry{};
  if (!file.ReadAt(6, entry)) return;
  int32_t width = entry[0];
  int32_t height = entry[1];
  size_t colours = entry[2];

  std::vector<uint8_t> table(4 * colours);
  size_t got = file.ReadUpTo(kColourTableAt, table);
  ApplyColourTable(lib, std::span<const uint8_t>(table.data(), got), 4, 2, 1, 0);
  if (got < table.size()) return;

  int32_t rowLength = IconRowLength(width);
  std::vector<uint8_t> row(static_cast<size_t>(rowLength));
  int64_t position = kBitmapAt;
  for (int32_t r = int32_t{y} + height - 1; r >= y; --r, position += rowLength) {
    if (RowOffScreen(lib, r)) continue;
    if (!file.ReadAt(position, row)) return;
    DrawPixels(lib, x, r, 4, width, 1, row);
  }
}

}  // namespace rarido
