#pragma once
// Run-length bitmap rows (8 bits per pixel, or 4 in nibble pairs): each line
// is decoded into a row buffer and its decoded pixels drawn as picture strings
// of the file's depth; pixels the data skips stay as they are on the screen.

#include <cstdint>

#include "library/images/picture_file.h"
#include "library/library.h"

namespace rarido {

// Where a bitmap's lines go on the screen: line k of the file (k from 0 to
// lines - 1) is the row firstRow + k * step, from column x.
struct BmpLinePlacement {
  int32_t x = 0;
  int32_t firstRow = 0;
  int32_t step = -1;
  int32_t width = 0;
  int32_t lines = 0;
};

// Decodes the run-length data from position start to the end of the file.
void DrawBmpRunLength(Library& lib, PictureFile& file, int64_t start, uint8_t depth,
                      const BmpLinePlacement& placement);

}  // namespace rarido
