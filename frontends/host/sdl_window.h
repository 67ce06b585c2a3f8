#pragma once
// The SDL2 window: shows the visible page at an integer scale, letterboxed,
// turns host keys and the host pointer into BIOS keys and mouse-driver input.
// Everything runs on the program's thread: the window is served from inside
// the program's polls, presents at most at the display's refresh and sleeps
// briefly while the program polls and nothing changes.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/machine.h"

namespace frontends {

struct WindowOptions {
  int scale = 0;        // 0: 2 up to 640 pixels wide, else 1
  bool aspect = false;  // show 320 x 200 and 640 x 400 at 4:3
  std::filesystem::path shotsFolder = ".";
};

class SdlWindow {
 public:
  SdlWindow(platform::Machine& machine, WindowOptions options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Runs from the machine's poll hook. Closing the window ends the program
  // with status 0 (throws ProgramEnd).
  void OnPoll(platform::PollKind kind);
  // Shows the visible page now.
  void Present();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace frontends
