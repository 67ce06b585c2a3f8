#pragma once
// The browser host: shows the visible page on the page's canvas, turns the
// page's key and pointer events into BIOS keys and mouse-driver input, mirrors
// the text screen into the page's boot log and gives the browser its time
// back. Everything runs from inside the program's polls: there is one thread,
// and the program's stack is unwound to the page's event loop (ASYNCIFY)
// whenever it sleeps.

#include <filesystem>
#include <string>
#include <vector>

#include "frontends/host/input_script.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace rarido::host {

class WebHost {
 public:
  // Hands the page's keys and pointer to input, by the scripts' timing rule.
  WebHost(platform::Machine& machine, ScriptPlayer& input);
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Runs from the machine's poll hook.
  void OnPoll(platform::PollKind kind);
  // Puts the visible page on the canvas now.
  void Present();
  // Hands each file of the folder to the page as a download and deletes it.
  void OfferDownloads(const std::filesystem::path& folder);

 private:
  void TakePageEvents(platform::PollKind kind);
  void Yield(platform::PollKind kind);
  double MsToNextTick();

  platform::Machine& machine_;
  ScriptPlayer& input_;
  platform::Frame shown_;      // the frame last put on the canvas
  std::vector<uint8_t> rgba_;  // it as the canvas's RGBA pixels
  double lastPresentMs_ = -1e9;
  double frameIntervalMs_ = 16;  // how often an idle program's picture is looked at
  bool clockReadSinceWait_ = false;
  double lastYieldMs_ = 0;
  int pollsSinceYield_ = 0;
  double lastActivityMs_ = 0;
  bool desktopReported_ = false;
};

// Page state changes, shown on the page and read by its tests.
void ReportProgramEnd(const std::string& message, int status);
void ReportError(const std::string& message);

}  // namespace rarido::host
