#include "shell/hidden_cursor.h"

#include "library/mouse/mouse.h"

namespace tarn {

HiddenCursor::HiddenCursor(rarido::Library& lib) : lib_(lib) {
  if (lib_.cursorVisible != 1) return;
  rarido::MouseCommand(lib_, "OFF");
  hidden_ = true;
}

HiddenCursor::~HiddenCursor() {
  if (hidden_) rarido::MouseCommand(lib_, "ON");
}

}  // namespace tarn
