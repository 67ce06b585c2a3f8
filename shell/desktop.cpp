// The desktop: a bevelled menu bar over rows 0 to 18 with the menu titles
// "Files" and "System" and the version text in the middle, and the desktop
// background from row 19 down.

#include "shell/shell.h"

namespace tarn {

void Shell::DrawDesktop() {
  const int width = settings.screenresx;
  const int height = settings.screenresy;
  Fill(0, 0, width, 16, settings.menucolour);
  Line(0, 18, width, 18, 0);
  Line(0, 0, width, 0, 15);
  Line(0, 1, 0, 17, 15);
  Line(0, 17, width, 17, 8);
  Line(width - 1, 0, width - 1, 16, 8);
  int16_t x = 3;
  ShellDrawText(x, 2, "Files", 0, kStyleBold);
  x = 35;
  ShellDrawText(x, 2, "System", 0, kStyleBold);
  x = static_cast<int16_t>(Nearest(width / 2.0));
  ShellDrawTextCentred(x, 2, kVersionText, 4, 0);
  Fill(0, 19, width, height, settings.bgcolour);
}

}  // namespace tarn
