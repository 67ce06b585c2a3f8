#pragma once
// The SDL2 window, a host of the session: shows the visible page at a whole
// scale that fits the display, turns host keys and the host pointer into
// BIOS keys and mouse-driver input. Everything runs on the program's thread:
// the window is served from inside the program's polls, presents at most at
// the display's refresh and waits for its next event when the session holds
// the program to the clock. Keys of its own: F12 a screenshot, Alt+Enter
// full screen, Alt+F fast forward (as fast as the host can, and back).

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "frontends/host/session.h"
#include "platform/machine.h"
#include "rarido/host.h"

namespace rarido::host {

struct WindowOptions {
  std::string title = "Tarn";  // the window title, followed by the mode
  int scale = 0;               // 0: the largest whole scale that fits the display, at most 4
  bool aspect = false;         // show 320 x 200 and 640 x 400 at 4:3
  std::filesystem::path shotsFolder = ".";
};

// No real window could be opened: no display, no server behind it, or only
// SDL's offscreen or dummy video driver. The message names the program's
// choice (kWindowChoice); an executable with an option for it says its own.
class WindowUnavailable : public std::runtime_error {
 public:
  explicit WindowUnavailable(const std::string& reason)
      : std::runtime_error("cannot open a window (" + reason + ")" + kWindowChoice), reason_(reason) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// The scale at which a picture of width x height is shown in an area.
struct ShownScale {
  double scale = 1;     // whole, unless not even 1 fits
  bool capped = false;  // less than the wish, which does not fit
  bool shrunk = false;  // below 1
};

// The largest whole scale at which the picture fits the area, or the
// fraction that fits when not even 1 does.
ShownScale FittedScale(int width, int height, int areaWidth, int areaHeight);
// The window's scale: the wish (0: none) capped to what fits, else the
// largest whole scale that fits, at most 4.
ShownScale WindowScale(int width, int height, int areaWidth, int areaHeight, int wish);

// The screenshot file F12 writes: tarn-NNNN.png numbered one past the highest
// already in the folder, so no earlier shot is overwritten.
std::filesystem::path NextShotPath(const std::filesystem::path& folder);

// The window title for the current mode: "Tarn — 640 × 480, 256 colours".
std::string ModeTitle(const std::string& title, const platform::Video& video);

class SdlWindow : public SessionHost {
 public:
  // Throws WindowUnavailable when no real window can be opened.
  SdlWindow(platform::Machine& machine, WindowOptions options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Writes the visible page as the next free tarn-NNNN.png in the shots
  // folder (F12); a shot that cannot be written is reported. Gives its name.
  std::string Screenshot();

  // SessionHost. What the person does goes to the session's live input;
  // closing the window ends the program with status 0.
  bool GivesInput() const override { return true; }
  std::optional<std::pair<int, int>> PointerAtStart() override;
  void TakeInput(platform::PollKind kind, Session& session) override;
  void Present(const platform::Frame& picture) override;
  double FrameIntervalMs() const override;
  bool Wait(double ms) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rarido::host
