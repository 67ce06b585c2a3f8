// Pixels, lines and boxes, palette entries and colour values, transparency
// and line style. Standard modes draw with the platform's 16-colour
// primitives, driver modes through the display driver.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "library/device/device.h"
#include "library/device/direct_pixels.h"
#include "platform/ascii_case.h"
#include "platform/little_endian.h"

namespace rarido {

namespace {

platform::Graphics16& Primitives(Library& lib) { return lib.machine.video().Primitives(); }

// With styling off the primitives get an empty optional rather than a solid pattern. With it on,
// the signed setting is passed as its bit pattern, so -1 becomes FFFFh.
std::optional<uint16_t> LineStyle(const Library& lib) {
  if (lib.lineStyleOn == 0) return std::nullopt;
  return static_cast<uint16_t>(lib.lineStylePattern);
}

// numerator / denominator (both non-negative, denominator positive) rounded to
// the nearest integer, halves to even.
int RoundedQuotient(int64_t numerator, int64_t denominator) {
  // Both operands are non-negative, so the division truncates downwards and the remainder alone
  // decides the rounding. 5 / 2 gives quotient 2 with a tie and stays 2, as 2 is even; 7 / 2 gives
  // 3 with a tie and becomes 4.
  auto quotient = static_cast<int>(numerator / denominator);
  const int64_t twiceRemainder = 2 * (numerator % denominator);
  if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 == 1)) ++quotient;
  return quotient;
}

// The k-th pixel of a styled walk is set when bit 15 - (k mod 16) is 1.
class LinePlotter {
 public:
  LinePlotter(Library& lib, int16_t colour) : lib_(lib), colour_(colour) {}
  void Plot(int x, int y) {
    // Bit 15 belongs to the first pixel and the pattern repeats after 16. With F0F0h, pixels 0 to
    // 3 are drawn, 4 to 7 left alone, 8 to 11 drawn again.
    const bool set = lib_.lineStyleOn == 0 ||
                     (static_cast<uint16_t>(lib_.lineStylePattern) & (0x8000 >> (position_ % 16))) != 0;
    // The position moves on for skipped pixels too; otherwise the walk would stick at the first
    // clear bit and draw nothing more.
    ++position_;
    if (set) PutPixel(lib_, static_cast<int16_t>(x), static_cast<int16_t>(y), colour_);
  }

 private:
  Library& lib_;
  int16_t colour_;
  unsigned position_ = 0;
};

// Walks from the first end point to the second without sorting them, so the line style starts at
// (x1, y1). Both end points belong to the line: the loops plot first and test for the end
// afterwards.
void DriverLine(Library& lib, int x1, int y1, int x2, int y2, int16_t colour) {
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  // A single point bypasses LinePlotter and is drawn whatever the line style says.
  if (x1 == x2 && y1 == y2) {
    PutPixel(lib, static_cast<int16_t>(x1), static_cast<int16_t>(y1), colour);
    return;
  }
  LinePlotter plotter(lib, colour);
  if (x1 == x2) {
    for (int y = y1;; y += sy) {
      plotter.Plot(x1, y);
      if (y == y2) break;
    }
    return;
  }
  if (y1 == y2) {
    for (int x = x1;; x += sx) {
      plotter.Plot(x, y1);
      if (x == x2) break;
    }
    return;
  }
  const int dx = std::abs(x1 - x2);
  const int dy = std::abs(y1 - y2);
  // The longer axis is stepped pixel by pixel and the shorter one computed afresh from the start,
  // so no rounding error builds up. The distance is kept non-negative for RoundedQuotient and the
  // direction applied after rounding. From (0,0) to (4,2) the quotients 0/4, 2/4, 4/4, 6/4 and 8/4
  // give y = 0, 0, 1, 2, 2.
  if (dy < dx) {
    for (int x = x1;; x += sx) {
      plotter.Plot(x, y1 + sy * RoundedQuotient(static_cast<int64_t>(std::abs(x - x1)) * dy, dx));
      if (x == x2) break;
    }
  } else if (dx < dy) {
    for (int y = y1;; y += sy) {
      plotter.Plot(x1 + sx * RoundedQuotient(static_cast<int64_t>(std::abs(y - y1)) * dx, dy), y);
      if (y == y2) break;
    }
  } else {
    // Equal distances need no division: both coordinates move by one each step, for dx + 1 pixels.
    for (int k = 0; k <= dx; ++k) plotter.Plot(x1 + k * sx, y1 + k * sy);
  }
}

}  // namespace

// Five bytes: the depth, then width and height as words. Depth 8 with 320 by 200 gives 08 40 01 C8
// 00.
std::string PictureHeader(int depth, int width, int height) {
  std::string header(1, static_cast<char>(depth & 0xFF));
  platform::PutUint16(header, static_cast<uint16_t>(width));
  platform::PutUint16(header, static_cast<uint16_t>(height));
  return header;
}

namespace {

// The paths other than the direct one stay out of line, so that the direct
// one needs no stack frame.
[[gnu::noinline]] void PutPixelElsewhere(Library& lib, int16_t x, int16_t y, int16_t colour) {
  if (!IsDriverMode(lib.gs)) {
    Primitives(lib).SetPixel(x, y, colour);
    return;
  }
  CallDisplayDriver(lib);
}

void PutPixelAt(const driver::DirectPlaces& at, int16_t x, int16_t y, int16_t colour) {
  Library& lib = at.lib;
  if (at.gs.graphicsOn == 0) return;
  if (IsDriverMode(at.gs)) {
    // Function 2 in AH, position in BX and CX, colour in DX. The registers are filled before the
    // direct attempt because, when that returns false, PutPixelElsewhere calls the driver with
    // these same values.
    lib.regs.ax = 0x0200;
    lib.regs.bx = static_cast<uint16_t>(x);
    lib.regs.cx = static_cast<uint16_t>(y);
    lib.regs.dx = static_cast<uint16_t>(colour);
    if (driver::WritePixelDirect(at, x, y, static_cast<uint16_t>(colour))) return;
  }
  PutPixelElsewhere(lib, x, y, colour);
}

[[gnu::noinline]] void GetPixelElsewhere(Library& lib, int16_t x, int16_t y, int16_t& result) {
  if (!IsDriverMode(lib.gs)) {
    result = static_cast<int16_t>(Primitives(lib).Point(x, y));
    return;
  }
  CallDisplayDriver(lib);
  result = static_cast<int16_t>(lib.regs.ax);
}

}  // namespace

void PutPixel(Library& lib, int16_t x, int16_t y, int16_t colour) {
  PutPixelAt(driver::DirectPlaces(lib), x, y, colour);
}

// Runs of pixels the direct path can take go to it at once; any other pixel
// takes PutPixel's whole way, after which the check is made again, as that
// way may have run a program's code. The places are a local, which the pixel
// stores cannot reach, so the loop keeps them in registers.
void PutPixels(Library& lib, int16_t x, int16_t y, std::span<const uint16_t> colours) {
  const driver::DirectPlaces at(lib);
  size_t i = 0;
  while (i < colours.size()) {
    if (at.gs.graphicsOn != 0 && IsDriverMode(at.gs) &&
        driver::CallReachesOwnRoutine(at, driver::kWritePixelFunction)) {
      // The returned index is the first pixel not yet written. If it falls short of the end, that
      // one pixel takes the general way below, and the increment after it keeps the loop moving.
      i = driver::WritePixelsDirect(at, x, y, colours, i);
      if (i == colours.size()) return;
    }
    // The sum is cut back to 16 bits, which also makes a negative start work: x = -2 with i = 3
    // gives column 1.
    PutPixelAt(at, static_cast<int16_t>(x + i), y, static_cast<int16_t>(colours[i]));
    ++i;
  }
}

void GetPixel(Library& lib, int16_t x, int16_t y, int16_t& result) {
  if (lib.gs.graphicsOn == 0) return;
  if (IsDriverMode(lib.gs)) {
    lib.regs.ax = 0x0300;
    lib.regs.bx = static_cast<uint16_t>(x);
    lib.regs.cx = static_cast<uint16_t>(y);
    if (driver::ReadPixelDirect(driver::DirectPlaces(lib), x, y)) {
      result = static_cast<int16_t>(lib.regs.ax);
      return;
    }
  }
  GetPixelElsewhere(lib, x, y, result);
}

void DrawLine(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour,
              const std::string& kind) {
  GraphicsState& gs = lib.gs;
  if (gs.graphicsOn == 0) return;
  const std::string word = platform::AsciiUpper(kind);
  const bool driver = IsDriverMode(lib.gs);
  const int16_t left = std::min(x1, x2);
  const int16_t right = std::max(x1, x2);
  const int16_t top = std::min(y1, y2);
  const int16_t bottom = std::max(y1, y2);
  if (word == "BF") {
    if (!driver) {
      Primitives(lib).FilledBox(x1, y1, x2, y2, colour);
      return;
    }
    CopyToTransfer(lib, PictureHeader(gs.bitsPerPixel, right - left + 1, bottom - top + 1));
    SetFillColour(lib, colour);
    lib.regs.ax = 0x0600;
    lib.regs.bx = static_cast<uint16_t>(left);
    lib.regs.cx = static_cast<uint16_t>(top);
    CallDisplayDriver(lib);
  } else if (word == "B") {
    if (!driver) {
      Primitives(lib).Box(x1, y1, x2, y2, colour, LineStyle(lib));
      return;
    }
    SetFillColour(lib, colour);
    std::string block = PictureHeader(gs.bitsPerPixel, 0, 0);
    platform::PutUint16(block, static_cast<uint16_t>(left));
    platform::PutUint16(block, static_cast<uint16_t>(top));
    platform::PutUint16(block, static_cast<uint16_t>(right));
    platform::PutUint16(block, static_cast<uint16_t>(bottom));
    platform::PutUint16(block, static_cast<uint16_t>(right - left + 1));
    platform::PutUint16(block, static_cast<uint16_t>(bottom - top + 1));
    CopyToTransfer(lib, block);
    lib.regs.ax = 0x0700;
    CallDisplayDriver(lib);
  } else if (kind.empty()) {
    if (!driver) {
      Primitives(lib).Line(x1, y1, x2, y2, colour, LineStyle(lib));
      return;
    }
    DriverLine(lib, x1, y1, x2, y2, colour);
  }
}

void GetPaletteEntry(Library& lib, int16_t index, int16_t& red, int16_t& green, int16_t& blue) {
  // The low byte of the index, so that a negative index stays a palette entry.
  lib.regs.ax = static_cast<uint16_t>(0x0800 | (static_cast<uint16_t>(index) & 0xFF));
  CallDisplayDriver(lib);
  // The components come back in the low bytes of AX, BX and CX, so each result lies in 0 to 255.
  red = static_cast<int16_t>(lib.regs.al());
  green = static_cast<int16_t>(lib.regs.bl());
  blue = static_cast<int16_t>(lib.regs.cl());
}

namespace {

// Function 9 takes red in AL, green in BL, blue in CL and the depth in BH; only the low byte of
// each component counts. Red 1, green 2, blue 3 at depth 15 load AX = 0901h, BX = 0F02h and CL =
// 03h. A packed value of 8000h or more reaches result as a negative number.
void PackThroughDriver(Library& lib, int16_t red, int16_t green, int16_t blue, uint8_t depth,
                       int16_t& result) {
  lib.regs.ax = static_cast<uint16_t>(0x0900 | (static_cast<uint16_t>(red) & 0xFF));
  lib.regs.bx = static_cast<uint16_t>(depth << 8 | (static_cast<uint16_t>(green) & 0xFF));
  lib.regs.SetCl(static_cast<uint8_t>(blue & 0xFF));
  CallDisplayDriver(lib);
  result = static_cast<int16_t>(lib.regs.ax);
}

}  // namespace

void RgbToColour15(Library& lib, int16_t red, int16_t green, int16_t blue, int16_t& result) {
  PackThroughDriver(lib, red, green, blue, 15, result);
}

void RgbToColour16(Library& lib, int16_t red, int16_t green, int16_t blue, int16_t& result) {
  PackThroughDriver(lib, red, green, blue, 16, result);
}

// Makes two driver calls, function 8 and then function 9, so lib.regs is left as the second one
// returns it.
void PaletteToColour15(Library& lib, int16_t index, int16_t& result) {
  int16_t red = 0, green = 0, blue = 0;
  GetPaletteEntry(lib, index, red, green, blue);
  RgbToColour15(lib, red, green, blue, result);
}

void PaletteToColour16(Library& lib, int16_t index, int16_t& result) {
  int16_t red = 0, green = 0, blue = 0;
  GetPaletteEntry(lib, index, red, green, blue);
  RgbToColour16(lib, red, green, blue, result);
}

// Switching off keeps the last transparentColour. A word other than ON or OFF, in either case,
// changes nothing; spaces around it are not removed.
void SetTransparency(Library& lib, const std::string& onOff, int16_t colour) {
  const std::string word = platform::AsciiUpper(onOff);
  if (word == "ON") {
    lib.gs.transparencyOn = 1;
    lib.gs.transparentColour = colour;
  } else if (word == "OFF") {
    lib.gs.transparencyOn = 0;
  }
}

// Spaces around the word are ignored here. OFF leaves the pattern in place, which has no effect,
// as LineStyle and LinePlotter test lineStyleOn first.
void SetLineStyle(Library& lib, const std::string& onOff, int16_t pattern) {
  const std::string word = platform::TrimSpaces(platform::AsciiUpper(onOff));
  if (word == "ON") {
    lib.lineStyleOn = 1;
    lib.lineStylePattern = pattern;
  } else if (word == "OFF") {
    lib.lineStyleOn = 0;
  }
}

}  // namespace rarido
