// The resident mouse driver behind interrupt 33h. The host moves the pointer
// in screen pixels; the driver keeps it inside the range that functions 7
// and 8 set. Register values are signed 16-bit, as the driver sees them.

#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/registers.h"

namespace rarido::platform {

namespace {

int Signed(uint16_t value) { return static_cast<int16_t>(value); }
uint16_t Word(int value) { return static_cast<uint16_t>(value); }

constexpr int kResetMaxX = 639;
constexpr int kResetMaxY = 199;

}  // namespace

MouseDriver::MouseDriver() { Clamp(); }

void MouseDriver::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
  Clamp();
}

void MouseDriver::Press(MouseButton button) {
  buttons_ = static_cast<uint16_t>(buttons_ | static_cast<uint8_t>(button));
}

void MouseDriver::Release(MouseButton button) {
  buttons_ = static_cast<uint16_t>(buttons_ & ~static_cast<uint8_t>(button));
}

void MouseDriver::Clamp() {
  x_ = std::clamp(x_, minX_, maxX_);
  y_ = std::clamp(y_, minY_, maxY_);
}

void MouseDriver::Handle(RegisterBlock& regs) {
  switch (regs.ax) {
    case 0x0000:  // reset: driver installed, three buttons, pointer centred
      minX_ = 0;
      maxX_ = kResetMaxX;
      minY_ = 0;
      maxY_ = kResetMaxY;
      x_ = (kResetMaxX + 1) / 2;
      y_ = (kResetMaxY + 1) / 2;
      cursorShown_ = -1;
      regs.ax = 0xFFFF;
      regs.bx = 3;
      break;
    case 0x0001:  // show the driver's cursor (counted, never drawn)
      if (cursorShown_ < 0) ++cursorShown_;
      break;
    case 0x0002:  // hide it
      --cursorShown_;
      break;
    case 0x0003:
      regs.bx = buttons_;
      regs.cx = Word(x_);
      regs.dx = Word(y_);
      break;
    case 0x0004:
      MoveTo(Signed(regs.cx), Signed(regs.dx));
      break;
    case 0x0007:
      minX_ = std::min(Signed(regs.cx), Signed(regs.dx));
      maxX_ = std::max(Signed(regs.cx), Signed(regs.dx));
      Clamp();
      break;
    case 0x0008:
      minY_ = std::min(Signed(regs.cx), Signed(regs.dx));
      maxY_ = std::max(Signed(regs.cx), Signed(regs.dx));
      Clamp();
      break;
    default:  // functions this driver does not offer leave the registers alone
      break;
  }
}

}  // namespace rarido::platform
