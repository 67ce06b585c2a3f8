// Themed window frames: "beos" (bevelled body, tab-shaped title bar as wide
// as the title), "macos" (black outline with drop shadow, striped title bar
// with a close box) and "redmond" (raised bevel, full-width title bar with a
// bold white title). Colours are indexes of the shell palette.

#include "shell/shell.h"

namespace tarn {

void Shell::ThemedWindowFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& title,
                              int16_t titled) {
  const bool withTitle = titled == 1;
  if (settings.theme == "beos") {
    DrawBeosFrame(x1, y1, x2, y2, title, withTitle);
  } else if (settings.theme == "macos") {
    DrawMacosFrame(x1, y1, x2, y2, title, withTitle);
  } else if (settings.theme == "redmond") {
    DrawRedmondFrame(x1, y1, x2, y2, title, withTitle);
  }
}

void Shell::DrawBeosFrame(int x1, int y1, int x2, int y2, const std::string& title, bool titled) {
  Fill(x1, y1, x2 + 1, y2 + 1, settings.bgcolour);
  Box(x1, y1 + 18, x2, y2, 20);
  Box(x1 + 2, y1 + 20, x2 - 2, y2 - 2, 29);
  Line(x1 + 1, y1 + 19, x2 - 2, y1 + 19, 15);
  Line(x1 + 1, y1 + 20, x1 + 1, y2 - 2, 15);
  Line(x1 + 1, y2 - 1, x2 - 1, y2 - 1, 8);
  Line(x2 - 1, y1 + 19, x2 - 1, y2 - 2, 8);
  Line(x1 + 4, y2 - 3, x2 - 4, y2 - 3, 15);
  Line(x2 - 3, y2 - 3, x2 - 3, y1 + 21, 15);
  Line(x1 + 3, y1 + 21, x1 + 3, y2 - 4, 8);
  Line(x1 + 4, y1 + 21, x2 - 10, y1 + 21, 8);
  Fill(x1 + 4, y1 + 22, x2 - 4, y2 - 4, 29);
  if (!titled) return;

  // The tab: as wide as the title plus 21 pixels, its fill running down over
  // the body's top border row to join the two.
  const int tw = ShellTextWidth(title, 0);
  Fill(x1, y1, x2, y1 + 17, settings.bgcolour);
  Line(x1, y1, x1, y1 + 17, 20);
  Line(x1 + 1, y1, x1 + tw + 20, y1, 20);
  Line(x1 + tw + 20, y1 + 1, x1 + tw + 20, y1 + 17, 20);
  Line(x1 + 1, y1 + 1, x1 + 1, y1 + 18, 88);
  Line(x1 + 2, y1 + 1, x1 + tw + 19, y1 + 1, 88);
  Line(x1 + tw + 19, y1 + 2, x1 + tw + 19, y1 + 18, 84);
  Fill(x1 + 2, y1 + 2, x1 + tw + 18, y1 + 18, 87);
  int16_t textX = static_cast<int16_t>(x1 + 10);
  ShellDrawText(textX, static_cast<int16_t>(y1 + 4), title, 0, 0);
}

void Shell::DrawMacosFrame(int x1, int y1, int x2, int y2, const std::string& title, bool titled) {
  Box(x1, y1, x2, y2, 0);
  Fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 29);
  Line(x2 + 1, y1 + 1, x2 + 1, y2 + 1, 0);
  Line(x1 + 1, y2 + 1, x2, y2 + 1, 0);
  if (!titled) return;

  Line(x1 + 1, y1 + 18, x2 - 1, y1 + 18, 0);
  Line(x1 + 1, y1 + 1, x1 + 1, y1 + 16, 15);
  Line(x1 + 2, y1 + 1, x2 - 2, y1 + 1, 15);
  Line(x1 + 1, y1 + 17, x2 - 1, y1 + 17, 8);
  Line(x2 - 1, y1 + 1, x2 - 1, y1 + 16, 8);
  // The close box.
  Box(x1 + 3, y1 + 3, x1 + 13, y1 + 13, 8);
  Box(x1 + 5, y1 + 5, x1 + 15, y1 + 15, 15);
  Box(x1 + 4, y1 + 4, x1 + 14, y1 + 14, 0);
  Pixel(x1 + 14, y1 + 3, 8);
  Pixel(x1 + 3, y1 + 14, 8);
  Pixel(x1 + 15, y1 + 4, 15);
  Pixel(x1 + 4, y1 + 15, 15);

  // The title centred, six stripes on either side of it.
  const int tw = ShellTextWidth(title, 0);
  const int cx = Nearest(x1 + (x2 - x1) / 2.0);
  const int hw = Nearest(tw / 2.0);
  int16_t textX = static_cast<int16_t>(cx - hw);
  ShellDrawText(textX, static_cast<int16_t>(y1 + 3), title, 0, 0);
  for (int k = 1; k <= 6; ++k) {
    const int row = y1 + 2 * k + 2;
    Line(cx + hw + 4, row, x2 - 4, row, 8);
    Line(x1 + 18, row, cx - hw - 5, row, 8);
  }
}

void Shell::DrawRedmondFrame(int x1, int y1, int x2, int y2, const std::string& title, bool titled) {
  Fill(x1, y1, x2 + 1, y2 + 1, settings.bgcolour);
  Line(x1, y2, x2, y2, 0);
  Line(x2, y2 - 1, x2, y1, 0);
  Line(x1, y1, x2 - 1, y1, 29);
  Line(x1, y1 + 1, x1, y2 - 1, 29);
  Line(x1 + 1, y1 + 1, x2 - 2, y1 + 1, 15);
  Line(x1 + 1, y1 + 2, x1 + 1, y2 - 2, 15);
  Line(x1 + 1, y2 - 1, x2 - 2, y2 - 1, 8);
  Line(x2 - 1, y1 + 1, x2 - 1, y2 - 1, 8);
  Fill(x1 + 2, y1 + 2, x2 - 2, y2 - 2, 29);
  if (!titled) return;

  Fill(x1 + 3, y1 + 3, x2 - 3, y1 + 20, 68);
  int16_t textX = static_cast<int16_t>(x1 + 5);
  ShellDrawText(textX, static_cast<int16_t>(y1 + 5), title, 15, kStyleBold);
}

}  // namespace tarn
