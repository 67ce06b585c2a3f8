// SetGraphicsMode and SetClipWindow: the mode switch runs the device's mode
// work, then sets the clip window, the text colours and the font, the arrow
// cursor with the mouse limits and the theme colours of forms and controls.
// It sits above the device, text and mouse libraries, since it calls all three.

#include "library/device/device.h"
#include "library/mouse/mouse.h"
#include "library/text/text.h"

namespace rarido {

namespace {

struct Theme {
  int16_t light;
  int16_t shadow;
  int16_t face;
  int16_t caption;
  int16_t text;
};

bool ThemeFor(int16_t bitsPerPixel, Theme& theme) {
  switch (bitsPerPixel) {
    case 4:
    case 8:
      theme = {15, 8, 7, 1, 15};
      return true;
    case 15:
      theme = {0x7FFF, 0x294A, 0x56B5, 0x0015, 0x7FFF};
      return true;
    case 16:
      theme = {static_cast<int16_t>(0xFFFF), 0x528A, static_cast<int16_t>(0xAD55), 0x0015,
               static_cast<int16_t>(0xFFFF)};
      return true;
    default:
      return false;
  }
}

}  // namespace

void SetGraphicsMode(Library& lib, int16_t mode) {
  GraphicsState& gs = lib.gs;
  EnterGraphicsMode(lib, mode);
  SetClipWindow(lib, 0, 0, static_cast<int16_t>(gs.screenWidth - 1),
                static_cast<int16_t>(gs.screenHeight - 1));
  gs.monoBackColour = 0;
  gs.monoForeColour = 1;

  Theme theme{};
  const bool themed = ThemeFor(gs.bitsPerPixel, theme);
  if (themed) SetTextColours(lib, theme.text, 0, 1);
  LoadBitmapFont(lib, "8x16");

  SetMouseCursor(lib, "NORMAL");
  int16_t unused = 0;
  auto maxX = static_cast<int16_t>(gs.screenWidth - lib.cursorWidth - 2);
  auto maxY = static_cast<int16_t>(gs.screenHeight - lib.cursorHeight - 2);
  MouseCommand(lib, "LIMIT", unused, maxX, maxY);

  lib.focusIndex = 0;
  lib.focusColour = 0;
  if (themed) {
    lib.lightColour = theme.light;
    lib.shadowColour = theme.shadow;
    lib.faceColour = theme.face;
    lib.captionColour = theme.caption;
  }
}

void SetClipWindow(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  GraphicsState& gs = lib.gs;
  gs.clipLeft = x1;
  gs.clipTop = y1;
  gs.clipRight = x2;
  gs.clipBottom = y2;
  if (IsDriverMode(lib.gs)) return;
  // Before any mode there is no graphics screen whose viewport could be set.
  if (gs.graphicsOn != 0) lib.machine.video().Primitives().SetViewport(x1, y1, x2, y2);
  int16_t unused = 0;
  auto maxX = static_cast<int16_t>(x2 - lib.cursorWidth - 1);
  auto maxY = static_cast<int16_t>(y2 - lib.cursorHeight - 1);
  MouseCommand(lib, "LIMIT", unused, maxX, maxY);
  int16_t minX = x1;
  int16_t minY = y1;
  MouseCommand(lib, "LOWLIMIT", unused, minX, minY);
}

}  // namespace rarido
