// MouseCommand: the mouse driver on INT 33h (function 3 buttons and position,
// 7 and 8 the horizontal and vertical range) and the software cursor, drawn
// with transparency over the screen whose pixels under it are kept in
// cursorBackground.

#include <cstdint>
#include <string>

#include "library/device/device.h"
#include "library/mouse/mouse.h"
#include "platform/ascii_case.h"

namespace rarido {

namespace {

constexpr uint8_t kMouseInterrupt = 0x33;
constexpr uint16_t kReadButtonsAndPosition = 3;
constexpr uint16_t kSetHorizontalRange = 7;
constexpr uint16_t kSetVerticalRange = 8;
constexpr int16_t kLeftButtonAlone = 1;
constexpr int16_t kCompletedClick = 4;

void ReadMouse(Library& lib, int16_t& buttons, int16_t& x, int16_t& y) {
  lib.regs.ax = kReadButtonsAndPosition;
  lib.machine.CallInterrupt(kMouseInterrupt, lib.regs);
  buttons = static_cast<int16_t>(lib.regs.bx);
  x = static_cast<int16_t>(lib.regs.cx);
  y = static_cast<int16_t>(lib.regs.dx);
}

// A left press alone arms the latch; the next poll with no button down reports
// the completed click as 4, once.
void ApplyClickLatch(Library& lib, int16_t& buttons) {
  if (buttons == kLeftButtonAlone) lib.clickLatch = 1;
  if (buttons == 0 && lib.clickLatch == 1) {
    buttons = kCompletedClick;
    lib.clickLatch = 0;
  }
}

// The driver takes the larger bound in CX and the smaller in DX.
void SetRange(Library& lib, uint16_t function, int16_t upper, int16_t lower) {
  lib.regs.ax = function;
  lib.regs.cx = static_cast<uint16_t>(upper);
  lib.regs.dx = static_cast<uint16_t>(lower);
  lib.machine.CallInterrupt(kMouseInterrupt, lib.regs);
}

// Transparency is the caller's setting; the cursor changes it only around its
// own drawing.
class SavedTransparency {
 public:
  explicit SavedTransparency(Library& lib)
      : lib_(lib), on_(lib.gs.transparencyOn), colour_(lib.gs.transparentColour) {}
  ~SavedTransparency() {
    lib_.gs.transparencyOn = on_;
    lib_.gs.transparentColour = colour_;
  }
  SavedTransparency(const SavedTransparency&) = delete;
  SavedTransparency& operator=(const SavedTransparency&) = delete;

 private:
  Library& lib_;
  int16_t on_;
  int16_t colour_;
};

void RestoreBackground(Library& lib) {
  SetTransparency(lib, "OFF", 0);
  DrawPicture(lib, lib.cursorX, lib.cursorY, lib.cursorBackground);
}

void DrawCursorAt(Library& lib, int16_t x, int16_t y) {
  CapturePicture(lib, x, y, static_cast<int16_t>(x + lib.cursorWidth - 1),
                 static_cast<int16_t>(y + lib.cursorHeight - 1), lib.cursorBackground);
  SetTransparency(lib, "ON", lib.cursorTransparent);
  DrawPicture(lib, x, y, lib.cursorImage);
}

// Runs the command; false for a word MouseCommand does not know.
bool RunMouseCommand(Library& lib, const std::string& command, int16_t& a, int16_t& b, int16_t& c) {
  const std::string word = platform::AsciiUpper(command);
  if (word == "STATUS") {
    ReadMouse(lib, a, b, c);
    ApplyClickLatch(lib, a);
  } else if (word == "LIMIT") {
    SetRange(lib, kSetHorizontalRange, b, 0);
    SetRange(lib, kSetVerticalRange, c, 0);
    lib.mouseMaxX = b;
    lib.mouseMaxY = c;
  } else if (word == "LOWLIMIT") {
    SetRange(lib, kSetHorizontalRange, lib.mouseMaxX, b);
    SetRange(lib, kSetVerticalRange, lib.mouseMaxY, c);
  } else if (word == "ON") {
    ReadMouse(lib, a, b, c);
    {
      SavedTransparency saved(lib);
      DrawCursorAt(lib, b, c);
    }
    lib.cursorX = b;
    lib.cursorY = c;
    lib.cursorVisible = 1;
  } else if (word == "OFF") {
    {
      SavedTransparency saved(lib);
      RestoreBackground(lib);
    }
    lib.cursorBackground.clear();
    lib.cursorVisible = 0;
  } else if (word == "CTRL") {
    if (lib.cursorVisible != 1) return true;
    ReadMouse(lib, a, b, c);
    ApplyClickLatch(lib, a);
    if (b != lib.cursorX || c != lib.cursorY) {
      SavedTransparency saved(lib);
      RestoreBackground(lib);
      DrawCursorAt(lib, b, c);
    }
    lib.cursorX = b;
    lib.cursorY = c;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void MouseCommand(Library& lib, const std::string& command, int16_t& a, int16_t& b, int16_t& c) {
  RunMouseCommand(lib, command, a, b, c);
}

bool MouseCommand(Library& lib, const std::string& command) {
  int16_t a = 0, b = 0, c = 0;
  return RunMouseCommand(lib, command, a, b, c);
}

bool MouseCommand(Library& lib, const std::string& command, int16_t x, int16_t y) {
  int16_t a = 0;
  return RunMouseCommand(lib, command, a, x, y);
}

}  // namespace rarido
