#pragma once
// A program's run in the page: a session (frontends/host/session.h) on the
// drive the page put in /drive and the console fonts its build put in
// /fonts, shown on the page's canvas, fed by the page's keys and pointer and,
// when the page gave one, by an input script whose shots become the page's
// downloads. The page's screenshot, record and capture calls (page_run.cpp)
// reach the run's session.

#include <filesystem>
#include <functional>
#include <optional>

#include "frontends/host/session_speed.h"
#include "platform/machine.h"

namespace rarido::host {

/// What the page's program runs with.
struct PageRun {
  /// The video card, the command tail, the internet host and the downloader;
  /// the drive, the fonts and the clock are the page's.
  platform::MachineSettings machine;
  /// An input script in the memory file system; without one, the script the
  /// page was asked to play, if any.
  std::optional<std::filesystem::path> script;
  /// With the program's own script: the run ends when it is done, else the
  /// program goes on. The page's script always ends the run.
  bool scriptEndsRun = true;
  /// The pace of virtual time; unset, the page's (mountTarn's speed), else real time.
  std::optional<SessionSpeed> speed;
};

/// Runs the program on the page's machine and gives its exit status: 0 when
/// it returns, else that of its program end. The page's state says booting
/// until the program's first keyboard read, then desktop, then ended (with
/// the end's message and status). Throws ScriptError for a script the
/// language does not know.
int RunInPage(const PageRun& run, const std::function<void(platform::Machine&)>& program);

/// Where the page writes the input script it was asked to play.
inline constexpr const char* kPageScriptFile = "/page/script.txt";

}  // namespace rarido::host
