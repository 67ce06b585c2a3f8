#pragma once
// A library on a test machine with a temporary drive and virtual time, with
// helpers to set the mouse buttons and to read the screen back.

#include <cstdint>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/library.h"
#include "library/mouse/mouse.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "tests/support/screen_probe.h"
#include "tests/support/test_machine.h"

namespace mouse_tests {

struct MouseLibrary {
  MouseLibrary() : lib(*test.machine) {}

  rarido::platform::Machine& Machine() { return *test.machine; }
  // Presses and releases buttons so that exactly `mask` is down (bit 0 left,
  // bit 1 right, bit 2 middle).
  void SetButtons(uint16_t mask) {
    for (rarido::platform::MouseButton button :
         {rarido::platform::MouseButton::Left, rarido::platform::MouseButton::Right,
          rarido::platform::MouseButton::Middle}) {
      if (mask & static_cast<uint16_t>(button)) {
        Machine().mouse().Press(button);
      } else {
        Machine().mouse().Release(button);
      }
    }
  }
  // Runs a command and returns a, b, c.
  std::vector<int16_t> Command(const std::string& command, int16_t a = 0, int16_t b = 0, int16_t c = 0) {
    rarido::MouseCommand(lib, command, a, b, c);
    return {a, b, c};
  }
  int16_t Pixel(int x, int y) { return testing_support::ScreenPixel(lib, x, y); }
  std::vector<int16_t> Pixels(int x1, int y1, int x2, int y2) {
    return testing_support::ScreenPixels(lib, x1, y1, x2, y2);
  }

  testing_support::TestMachine test;
  rarido::Library lib;
};

}  // namespace mouse_tests
