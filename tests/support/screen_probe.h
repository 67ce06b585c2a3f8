#pragma once
// Reading and painting a library's screen in tests, through the library's own
// procedures (so every mode's drawing path is used).

#include <cstdint>
#include <vector>

#include "library/device/device.h"

namespace testing_support {

inline int16_t ScreenPixel(rarido::Library& lib, int x, int y) {
  int16_t value = -1;
  rarido::GetPixel(lib, static_cast<int16_t>(x), static_cast<int16_t>(y), value);
  return value;
}

// The pixels of a rectangle, inclusive corners, row by row.
inline std::vector<int16_t> ScreenPixels(rarido::Library& lib, int x1, int y1, int x2, int y2) {
  std::vector<int16_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(ScreenPixel(lib, x, y));
  }
  return pixels;
}

// A filled box in one colour, inclusive corners.
inline void FillScreenBox(rarido::Library& lib, int x1, int y1, int x2, int y2, int16_t colour) {
  rarido::DrawLine(lib, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                   static_cast<int16_t>(y2), colour, "BF");
}

}  // namespace testing_support
