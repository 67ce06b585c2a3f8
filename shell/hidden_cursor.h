#pragma once
// While a HiddenCursor lives, the software cursor is off the screen, so the
// shell may draw where it is: the cursor keeps the pixels under it to put
// back when it moves, and they must stay what lies there. Shown again at
// the end, where the mouse then is. Does nothing while the cursor is off.

#include "library/library.h"

namespace tarn {

class HiddenCursor {
 public:
  explicit HiddenCursor(rarido::Library& lib);
  ~HiddenCursor();
  HiddenCursor(const HiddenCursor&) = delete;
  HiddenCursor& operator=(const HiddenCursor&) = delete;

 private:
  rarido::Library& lib_;
  bool hidden_ = false;
};

}  // namespace tarn
