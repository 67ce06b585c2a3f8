// The Shell object and the drawing helpers that the boot screen, the window
// frames and the desktop share.

#include "shell/shell.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "library/device/device.h"

namespace tarn {

// ports_ can bind to machinePorts_ because the class declares machinePorts_ first, so it is
// already built at this point; swapping the two declarations would break that. A bus passed in is
// held by reference and must outlive the Shell.
Shell::Shell(rarido::Library& library, PortBus* ports)
    : lib(library),
      machine(library.machine),
      machinePorts_(library.machine),
      ports_(ports != nullptr ? *ports : machinePorts_) {}

// With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int Nearest(double value) { return static_cast<int>(std::nearbyint(value)); }

std::string StandardNumber(int value, bool trailingBlank) {
  std::string text = value < 0 ? "-" : " ";
  // The sign position is already in text, so the magnitude alone is appended: -7 with a trailing
  // blank gives "-7 ", and 7 gives " 7 ".
  text += std::to_string(value < 0 ? -static_cast<long>(value) : static_cast<long>(value));
  if (trailingBlank) text += ' ';
  return text;
}

bool Shell::OnScreen(int x, int y) const {
  return x >= 0 && y >= 0 && x < lib.gs.screenWidth && y < lib.gs.screenHeight;
}

void Shell::Fill(int x1, int y1, int x2, int y2, int colour) {
  rarido::DrawLine(lib, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                   static_cast<int16_t>(y2), static_cast<int16_t>(colour), "BF");
}

void Shell::Box(int x1, int y1, int x2, int y2, int colour) {
  rarido::DrawLine(lib, static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                   static_cast<int16_t>(y2), static_cast<int16_t>(colour), "B");
}

// Every line the shell draws is horizontal or vertical, so cutting it to the
// screen sets exactly the on-screen pixels of the whole line.
void Shell::Line(int x1, int y1, int x2, int y2, int colour) {
  const int width = lib.gs.screenWidth;
  const int height = lib.gs.screenHeight;
  if (x1 == x2) {
    if (x1 < 0 || x1 >= width) return;
    // The ends may come in either order, as when DrawRedmondFrame draws its right side upwards, so
    // they are sorted before being cut.
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), height - 1);
    // A span wholly off the screen has crossed ends after the cut: rows 490 to 500 on 480 rows
    // become 490 to 479.
    if (top > bottom) return;
    rarido::DrawLine(lib, static_cast<int16_t>(x1), static_cast<int16_t>(top), static_cast<int16_t>(x1),
                     static_cast<int16_t>(bottom), static_cast<int16_t>(colour), "");
  } else if (y1 == y2) {
    if (y1 < 0 || y1 >= height) return;
    // A line from 0 to 640 on a 640-pixel screen is cut to 0 to 639.
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), width - 1);
    if (left > right) return;
    rarido::DrawLine(lib, static_cast<int16_t>(left), static_cast<int16_t>(y1), static_cast<int16_t>(right),
                     static_cast<int16_t>(y1), static_cast<int16_t>(colour), "");
  } else {
    throw std::logic_error("the shell draws only horizontal and vertical lines");
  }
}

void Shell::Pixel(int x, int y, int colour) {
  // Tested as int, before the casts narrow the coordinates, so that 65536 cannot wrap round to
  // column 0.
  if (!OnScreen(x, y)) return;
  rarido::PutPixel(lib, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(colour));
}

}  // namespace tarn
