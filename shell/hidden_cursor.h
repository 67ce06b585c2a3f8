#pragma once
// While a HiddenCursor lives, the software cursor is off the screen, so the
// shell may draw where it is: the cursor keeps the pixels under it to put
// back when it moves, and they must stay what lies there. At the end it is
// drawn again where it was, over what now lies there, without reading the
// mouse ("ON" would): the shell polls the mouse only where it always did, so
// input scripts and recordings play as before. Does nothing while the
// cursor is off.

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
