#include "library/images/picture_rows.h"

#include <algorithm>
#include <string>

#include "library/device/device.h"

namespace rarido {

namespace {

// Bits one source pixel takes in the current mode's drawing path, for the
// depths whose pixels start on byte boundaries every 8 pixels.
int SourceBits(const Library& lib, uint8_t depth) {
  if (depth == 1) return 1;
  if (depth == 4) return 4;
  if (depth == 8) return 8;
  bool wideScreen = IsDriverMode(lib.gs) && lib.gs.bitsPerPixel != 8;
  if (!wideScreen) return 8;
  return depth == 24 ? 24 : 16;
}

void BuildAndDraw(Library& lib, int32_t x, int32_t y, uint8_t depth, int32_t width, int32_t height,
                  std::span<const uint8_t> pixels, int64_t needed) {
  std::string picture = PictureHeader(depth, width, height);
  size_t copied = std::min(pixels.size(), static_cast<size_t>(needed));
  picture.append(reinterpret_cast<const char*>(pixels.data()), copied);
  picture.append(static_cast<size_t>(needed) - copied, '\0');
  DrawPicture(lib, static_cast<int16_t>(x), static_cast<int16_t>(y), picture);
}

}  // namespace

int64_t PicturePixelBytes(uint8_t depth, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  int64_t pixels = static_cast<int64_t>(width) * height;
  switch (depth) {
    case 1:
      return (pixels + 7) / 8;
    case 4:
      return (pixels + 1) / 2;
    case 8:
      return pixels;
    case 24:
      return pixels * 3;
    default:
      return pixels * 2;
  }
}

bool RowOffScreen(const Library& lib, int32_t y) {
  return y < 0 || y >= lib.gs.screenHeight || y > INT16_MAX;
}

void DrawPixels(Library& lib, int32_t x, int32_t y, uint8_t depth, int32_t width, int32_t height,
                std::span<const uint8_t> pixels) {
  if (width <= 0 || height <= 0) return;
  if (y + static_cast<int64_t>(height) - 1 < 0 || y >= lib.gs.screenHeight || y > INT16_MAX) return;
  if (x >= lib.gs.screenWidth || x > INT16_MAX || x + static_cast<int64_t>(width) - 1 < 0) return;

  int64_t needed = PicturePixelBytes(depth, width, height);
  if (needed + kPictureHeaderBytes <= kMaxPictureStringBytes && x >= INT16_MIN && width <= INT16_MAX &&
      height <= INT16_MAX) {
    BuildAndDraw(lib, x, y, depth, width, height, pixels, needed);
    return;
  }
  // Too long for one picture string: only single rows get here. Keep the
  // columns that can reach the screen, starting on a byte boundary, in the
  // units this mode's drawing path reads.
  if (height != 1) return;
  int bits = SourceBits(lib, depth);
  int32_t first = std::max<int32_t>(0, -x) / 8 * 8;
  int64_t maxPixels = static_cast<int64_t>(kMaxPictureStringBytes - kPictureHeaderBytes) * 8 / bits / 8 * 8;
  int64_t last = std::min<int64_t>({width, static_cast<int64_t>(lib.gs.screenWidth) - x, first + maxPixels});
  if (last <= first) return;
  size_t offset = static_cast<size_t>(static_cast<int64_t>(first) * bits / 8);
  std::span<const uint8_t> rest =
      offset < pixels.size() ? pixels.subspan(offset) : std::span<const uint8_t>();
  int32_t pieceWidth = static_cast<int32_t>(last - first);
  BuildAndDraw(lib, x + first, y, depth, pieceWidth, 1, rest,
               (static_cast<int64_t>(pieceWidth) * bits + 7) / 8);
}

}  // namespace rarido
