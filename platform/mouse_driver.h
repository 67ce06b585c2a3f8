#pragma once
// The resident mouse driver on interrupt 33h. Functions 0 (reset: AX = FFFFh,
// BX = 3 buttons), 1 and 2 (show and hide its own cursor; this driver never
// draws one), 3 (BX = buttons, bit 0 left, bit 1 right, bit 2 middle;
// CX = x; DX = y), 4 (set position CX, DX), 7 and 8 (horizontal and vertical
// range from CX and DX, in either order; the position is clamped at once and
// on every later move). Reset also restores the range 0..639 by 0..199 and
// centres the pointer.

#include <cstdint>

namespace rarido::platform {

struct RegisterBlock;

enum class MouseButton : uint8_t { Left = 1, Right = 2, Middle = 4 };

class MouseDriver {
 public:
  MouseDriver();

  // Host side.
  void MoveTo(int x, int y);  // clamped to the range
  void Press(MouseButton button);
  void Release(MouseButton button);

  int X() const { return x_; }
  int Y() const { return y_; }
  uint16_t Buttons() const { return buttons_; }
  int MinX() const { return minX_; }
  int MaxX() const { return maxX_; }
  int MinY() const { return minY_; }
  int MaxY() const { return maxY_; }
  bool CursorShown() const { return cursorShown_ == 0; }

  // Runs one INT 33h function on the registers.
  void Handle(RegisterBlock& regs);

 private:
  void Clamp();
  int x_ = 0, y_ = 0;
  uint16_t buttons_ = 0;
  int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  int cursorShown_ = -1;  // the driver's show counter: 0 means shown
};

}  // namespace rarido::platform
