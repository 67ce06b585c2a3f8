// The data is a sequence of byte pairs. A pair (n, v) with n > 0 is a run of
// n pixels: v at depth 8, the nibbles of v in turn (high first) at depth 4.
// A pair (0, e) is an escape: e = 0 ends the line, 1 ends the picture, 2 is
// followed by two bytes that move right and on to later lines, and e >= 3 is
// an absolute run of e pixels stored as they are, padded to an even number of
// bytes.
//
// Decisions for damaged data: a run or a move past the end of the line is cut
// there (what follows on that line is dropped until its end of line), a move
// past the last line ends the picture, and data that ends early ends it after
// drawing the pixels decoded so far, those of a cut absolute run included.
// Every escape value has a meaning, so there is no unknown escape to refuse.

#include "library/images/bmp_run_length.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "library/images/picture_rows.h"

namespace rarido {

namespace {

constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfPicture = 1;
constexpr uint8_t kMove = 2;

// One line of decoded pixels, one value a pixel, with the stretch of columns
// that holds any.
class LineBuffer {
 public:
  explicit LineBuffer(int32_t width)
      : values_(static_cast<size_t>(width)), decoded_(static_cast<size_t>(width), false), first_(width) {}

  int32_t Width() const { return static_cast<int32_t>(values_.size()); }

  void Set(int32_t column, uint8_t value) {
    values_[static_cast<size_t>(column)] = value;
    decoded_[static_cast<size_t>(column)] = true;
    first_ = std::min(first_, column);
    last_ = std::max(last_, column);
  }

  // Draws every stretch of decoded pixels at row y and empties the buffer.
  void Draw(Library& lib, int32_t x, int32_t y, uint8_t depth) {
    for (int32_t column = first_; column <= last_;) {
      if (!decoded_[static_cast<size_t>(column)]) {
        ++column;
        continue;
      }
      int32_t end = column;
      while (end <= last_ && decoded_[static_cast<size_t>(end)]) decoded_[static_cast<size_t>(end++)] = false;
      if (!RowOffScreen(lib, y)) DrawStretch(lib, x + column, y, depth, column, end - column);
      column = end;
    }
    first_ = Width();
    last_ = -1;
  }

 private:
  void DrawStretch(Library& lib, int32_t x, int32_t y, uint8_t depth, int32_t from, int32_t count) {
    auto begin = values_.begin() + from;
    if (depth == 8) {
      DrawPixels(lib, x, y, depth, count, 1, std::span<const uint8_t>(&*begin, static_cast<size_t>(count)));
      return;
    }
    packed_.assign(static_cast<size_t>((count + 1) / 2), 0);
    for (int32_t i = 0; i < count; ++i) {
      uint8_t value = static_cast<uint8_t>(begin[i] & 0x0F);
      packed_[static_cast<size_t>(i / 2)] |= static_cast<uint8_t>(i % 2 == 0 ? value << 4 : value);
    }
    DrawPixels(lib, x, y, depth, count, 1, packed_);
  }

  std::vector<uint8_t> values_;
  std::vector<bool> decoded_;
  std::vector<uint8_t> packed_;
  int32_t first_;
  int32_t last_ = -1;
};

// The value of pixel i of a run or an absolute run whose bytes hold v.
uint8_t PixelOf(uint8_t depth, uint8_t v, int32_t i) {
  if (depth == 8) return v;
  return i % 2 == 0 ? static_cast<uint8_t>(v >> 4) : static_cast<uint8_t>(v & 0x0F);
}

}  // namespace

void DrawBmpRunLength(Library& lib, PictureFile& file, int64_t start, uint8_t depth,
                      const BmpLinePlacement& placement) {
  LineBuffer line(placement.width);
  int32_t lineIndex = 0;
  int32_t column = 0;
  auto put = [&](uint8_t value) {
    if (column < placement.width) line.Set(column++, value);
  };
  auto drawLine = [&] {
    line.Draw(lib, placement.x, placement.firstRow + lineIndex * placement.step, depth);
  };

  file.Seek(start);
  while (lineIndex < placement.lines) {
    std::optional<uint8_t> count = file.NextByte();
    std::optional<uint8_t> code = file.NextByte();
    if (!count || !code) break;
    if (*count > 0) {
      for (int32_t i = 0; i < *count && column < placement.width; ++i) put(PixelOf(depth, *code, i));
      continue;
    }
    if (*code == kEndOfLine) {
      drawLine();
      ++lineIndex;
      column = 0;
      continue;
    }
    if (*code == kEndOfPicture) break;
    if (*code == kMove) {
      std::optional<uint8_t> right = file.NextByte();
      std::optional<uint8_t> down = file.NextByte();
      if (!right || !down) break;
      if (*down > 0) {
        drawLine();
        lineIndex += *down;
      }
      column = std::min(placement.width, column + *right);
      continue;
    }
    // An absolute run: one byte a pixel, or two pixels a byte at depth 4.
    uint8_t value = 0;
    int32_t i = 0;
    for (; i < *code; ++i) {
      if (depth == 8 || i % 2 == 0) {
        std::optional<uint8_t> next = file.NextByte();
        if (!next) break;
        value = *next;
      }
      put(PixelOf(depth, value, i));
    }
    if (i < *code) break;
    int32_t bytes = depth == 8 ? *code : (*code + 1) / 2;
    if (bytes % 2 == 1) file.NextByte();
  }
  if (lineIndex < placement.lines) drawLine();
}

}  // namespace rarido
