#pragma once
// A library on a test machine with a temporary drive and virtual time, and
// small helpers to read the screen back and feed keys while a procedure runs.

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/library.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "tests/support/screen_probe.h"
#include "tests/support/test_machine.h"

namespace text_tests {

inline rarido::platform::MachineSettings SettingsStartingAt(const std::filesystem::path& root,
                                                            double seconds) {
  rarido::platform::MachineSettings settings = testing_support::TestSettings(root);
  settings.startSecondsSinceMidnight = seconds;
  return settings;
}

struct TextLibrary {
  explicit TextLibrary(double startSeconds = 9 * 3600.0)
      : machine(SettingsStartingAt(drive.Root(), startSeconds)), lib(machine) {}

  int16_t Pixel(int x, int y) { return testing_support::ScreenPixel(lib, x, y); }
  void Fill(int x1, int y1, int x2, int y2, int16_t colour) {
    testing_support::FillScreenBox(lib, x1, y1, x2, y2, colour);
  }
  std::vector<int16_t> Pixels(int x1, int y1, int x2, int y2) {
    return testing_support::ScreenPixels(lib, x1, y1, x2, y2);
  }
  // Row r of character code c in the current font.
  uint8_t GlyphRow(uint8_t code, int row) {
    const rarido::GraphicsState& gs = lib.gs;
    const rarido::platform::FarAddress font{static_cast<uint16_t>(gs.fontSegment),
                                            static_cast<uint16_t>(gs.fontOffset)};
    return machine.memory().Read8(font.Linear() + code * gs.glyphHeight + row);
  }
  // Virtual seconds since `begin` (a clock reading), across midnight too.
  double SecondsSince(double begin) {
    return std::fmod(machine.clock().Now() - begin + rarido::platform::kSecondsPerDay,
                     rarido::platform::kSecondsPerDay);
  }
  void PushKey(rarido::platform::Key key) { machine.keyboard().Push(key); }
  void PushText(const std::string& text) {
    for (char ch : text) PushKey(rarido::platform::KeyForCharacter(static_cast<uint8_t>(ch)));
  }

  testing_support::TemporaryDrive drive;
  rarido::platform::Machine machine;
  rarido::Library lib;
};

// Keys handed to the keyboard one at a time, each once the buffer is empty,
// from the machine's poll hook: input that arrives while a loop is running.
class KeyFeeder {
 public:
  KeyFeeder(rarido::platform::Machine& machine, std::vector<rarido::platform::Key> keys) : machine_(machine) {
    keys_.assign(keys.begin(), keys.end());
    machine_.SetPollHook([this](rarido::platform::PollKind kind) {
      if (kind != rarido::platform::PollKind::Keyboard || keys_.empty()) return;
      if (!machine_.keyboard().BufferEmpty()) return;
      machine_.keyboard().Push(keys_.front());
      keys_.pop_front();
    });
  }
  ~KeyFeeder() { machine_.SetPollHook(nullptr); }
  KeyFeeder(const KeyFeeder&) = delete;
  KeyFeeder& operator=(const KeyFeeder&) = delete;
  bool Done() const { return keys_.empty(); }

 private:
  rarido::platform::Machine& machine_;
  std::deque<rarido::platform::Key> keys_;
};

}  // namespace text_tests
