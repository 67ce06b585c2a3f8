#pragma once
// A library on a test machine (temporary drive, virtual time), optionally in
// the 640 x 480 256-colour mode, with helpers to run commands, read the screen
// back and feed input while a modal loop runs.

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/forms/forms.h"
#include "library/library.h"
#include "library/mouse/mouse.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "tests/support/screen_probe.h"
#include "tests/support/test_machine.h"

namespace forms_tests {

inline constexpr int16_t kVesa640x480x8 = 0x101;

struct CommandResult {
  std::string text;
  int16_t event;
  int16_t x;
  int16_t y;
};

struct FormsLibrary {
  explicit FormsLibrary(bool graphics = true) : lib(*test.machine) {
    if (graphics) rarido::SetGraphicsMode(lib, kVesa640x480x8);
  }

  rarido::platform::Machine& Machine() { return *test.machine; }

  CommandResult Ctrl(const std::string& command, const std::string& text = "", int16_t event = 0,
                     int16_t x = 0, int16_t y = 0) {
    CommandResult result{text, event, x, y};
    rarido::CtrlCommand(lib, command, result.text, result.event, result.x, result.y);
    return result;
  }
  void Form(const std::string& command, const std::string& text) {
    std::string argument = text;
    int16_t event = 0, x = 0, y = 0;
    rarido::FormCommand(lib, command, argument, event, x, y);
  }
  const rarido::ControlRecord& Control(int index) const { return lib.Controls.at(index); }
  std::string ControlName(int index) const { return std::string(lib.Controls.at(index).NAME, 8); }

  int16_t Pixel(int x, int y) { return testing_support::ScreenPixel(lib, x, y); }
  void Fill(int x1, int y1, int x2, int y2, int16_t colour) {
    testing_support::FillScreenBox(lib, x1, y1, x2, y2, colour);
  }
  std::vector<int16_t> Pixels(int x1, int y1, int x2, int y2) {
    return testing_support::ScreenPixels(lib, x1, y1, x2, y2);
  }
  // Paints a pattern of many colours over the whole screen, so that a
  // restored area can be told from a redrawn one.
  void PaintPattern() {
    const int width = lib.gs.screenWidth, height = lib.gs.screenHeight;
    for (int y = 0; y < height; y += 4)
      for (int x = 0; x < width; x += 4)
        Fill(x, y, x + 3, y + 3, static_cast<int16_t>(16 + (x / 4 + y / 4) % 200));
  }
  std::vector<uint8_t> Screen() {
    const auto memory = Machine().video().VideoMemory();
    const size_t size = static_cast<size_t>(lib.gs.screenWidth) * lib.gs.screenHeight;
    return std::vector<uint8_t>(memory.begin(), memory.begin() + size);
  }

  void MoveMouse(int x, int y) { Machine().mouse().MoveTo(x, y); }
  void PressLeft() { Machine().mouse().Press(rarido::platform::MouseButton::Left); }
  void ReleaseLeft() { Machine().mouse().Release(rarido::platform::MouseButton::Left); }
  void CursorOn() {
    int16_t a = 0, b = 0, c = 0;
    rarido::MouseCommand(lib, "ON", a, b, c);
  }

  testing_support::TestMachine test;
  rarido::Library lib;
};

// Input steps run from the machine's poll hook, one at each keyboard poll:
// a modal loop reads the keyboard once per pass, so each step is seen by the
// next pass. When the steps have run out and the loop goes on, Escape ends
// it and `ranOut` is set.
class InputSteps {
 public:
  InputSteps(rarido::platform::Machine& machine, std::vector<std::function<void()>> steps)
      : machine_(machine) {
    steps_.assign(steps.begin(), steps.end());
    machine_.SetPollHook([this](rarido::platform::PollKind kind) {
      if (kind != rarido::platform::PollKind::Keyboard) return;
      if (steps_.empty()) {
        // One pass of grace: the loop reads the keyboard once more before it
        // sees the result of the last step.
        if (!graceUsed_) {
          graceUsed_ = true;
          return;
        }
        ranOut = true;
        if (machine_.keyboard().BufferEmpty())
          machine_.keyboard().Push(*rarido::platform::KeyByName("Escape"));
        return;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    });
  }
  ~InputSteps() { machine_.SetPollHook(nullptr); }
  InputSteps(const InputSteps&) = delete;
  InputSteps& operator=(const InputSteps&) = delete;

  bool ranOut = false;

 private:
  rarido::platform::Machine& machine_;
  std::deque<std::function<void()>> steps_;
  bool graceUsed_ = false;
};

}  // namespace forms_tests
