#include "shell/hidden_cursor.h"

#include "library/device/device.h"
#include "library/mouse/mouse.h"

namespace tarn {

HiddenCursor::HiddenCursor(rarido::Library& lib) : lib_(lib) {
  if (lib_.cursorVisible != 1) return;
  rarido::MouseCommand(lib_, "OFF");
  hidden_ = true;
}

// As "ON" draws it, at the place "OFF" left: the pixels under it kept, the
// shape drawn with its transparent colour, the caller's transparency kept.
HiddenCursor::~HiddenCursor() {
  if (!hidden_) return;
  const int16_t x = lib_.cursorX, y = lib_.cursorY;
  const int16_t transparencyOn = lib_.gs.transparencyOn, transparentColour = lib_.gs.transparentColour;
  rarido::CapturePicture(lib_, x, y, static_cast<int16_t>(x + lib_.cursorWidth - 1),
                         static_cast<int16_t>(y + lib_.cursorHeight - 1), lib_.cursorBackground);
  rarido::SetTransparency(lib_, "ON", lib_.cursorTransparent);
  rarido::DrawPicture(lib_, x, y, lib_.cursorImage);
  lib_.gs.transparencyOn = transparencyOn;
  lib_.gs.transparentColour = transparentColour;
  lib_.cursorVisible = 1;
}

}  // namespace tarn
