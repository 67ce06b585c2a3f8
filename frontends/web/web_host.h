#pragma once
// The browser host, a host of the session: shows the visible page on the
// page's canvas, turns the page's key and pointer events into BIOS keys and
// mouse-driver input, mirrors the text screen into the page's boot log and
// gives the browser its time back. Everything runs from inside the program's
// polls: there is one thread, and the program's stack is unwound to the
// page's event loop (ASYNCIFY) whenever it waits.

#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/host/session.h"
#include "platform/frame.h"
#include "platform/machine.h"

namespace rarido::host {

class WebHost : public SessionHost {
 public:
  explicit WebHost(platform::Machine& machine);
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Hands each file of the folder to the page as a download and deletes it,
  // from now on at most every kShotCheckIntervalMs at a poll, and at the end.
  void OfferDownloadsOf(const std::filesystem::path& folder) { downloads_ = folder; }

  // SessionHost.
  bool GivesInput() const override { return true; }
  void TakeInput(platform::PollKind kind, Session& session) override;
  void Present(const platform::Frame& picture) override;
  // The page shows at most 60 pictures a second.
  double FrameIntervalMs() const override { return 16; }
  double NowMs() const override;
  bool Wait(double ms) override;
  void Ended(const std::string& message, int status) override;

 private:
  void OfferDownloads();
  // The page's events as it gives them; false when none is waiting.
  struct Event {
    int kind = 0;
    std::array<int, 2> values{};
    std::array<char, 32> text{};
  };
  bool TakePageEvent(Event& event);

  platform::Machine& machine_;
  std::vector<uint8_t> rgba_;  // the picture as the canvas's RGBA pixels
  std::deque<Event> waited_;   // events taken by a wait, handled at the next poll
  double lastYieldMs_ = 0;
  bool desktopReported_ = false;
  std::filesystem::path downloads_;
  double lastDownloadCheckMs_ = 0;
};

// An error before or outside the run, shown on the page and read by its tests.
void ReportError(const std::string& message);

}  // namespace rarido::host
