#pragma once
// The hosted run: a program on the library, given a machine with its drive,
// runs in the SDL2 window or headless, a session on virtual time fed by an
// input script, until it returns or ends the program. Headless, a program
// that waits for input no script will give is ended. A program sets up its
// run with the public HostedRun; the executables and the tests fill its
// Settings directly.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "frontends/host/machine_options.h"
#include "frontends/host/sdl_window.h"
#include "frontends/host/session_speed.h"
#include "platform/machine.h"
#include "rarido/host.h"

namespace rarido::host {

/// What a hosted run is made of.
struct HostedRun::Settings {
  /// The drive root, the video card, the internet host, the command tail; the
  /// clock is the session's virtual time, and the downloader fetches
  /// through libcurl unless the settings give a transport of their own.
  platform::MachineSettings machine;
  bool window = false;                          ///< SDL2 window, else headless
  std::string title = "RARIDO";                 ///< the window title, followed by the mode
  std::optional<std::filesystem::path> script;  ///< input played to the program, in either mode
  /// The run ends with status 0 when the script is done, as tarn's scripts
  /// do; otherwise the program goes on, and headless, one still waiting for
  /// input 10 s of virtual time after the script ended is ended with status 2.
  bool scriptEndsRun = false;
  std::filesystem::path shots = ".";  ///< screenshots of the script and the window
  /// The session as an input script, each command at the tick it reached the
  /// program, so that playing it headless gives the same shots.
  std::optional<std::filesystem::path> record;
  /// An animated GIF of the visible page's changes.
  std::optional<std::filesystem::path> capture;
  /// Golden pictures: every shot of the script is compared with the file of
  /// its name here; a difference writes NAME.actual.png and NAME.diff.png
  /// beside the shots and makes the status 1; a missing golden is written
  /// beside the shots as NAME.new.png (and fails the run when expectStrict is
  /// set); a missing folder is an error. The run ends with the summary
  /// "screens: N same, M differ, K new" on standard error.
  std::optional<std::filesystem::path> expect;
  bool expectStrict = false;
  bool updateGoldens = false;                   ///< write the goldens that are missing or differ
  long maxDiffPixels = 0;                       ///< a shot with at most this many differing pixels passes
  std::optional<std::filesystem::path> junit;   ///< the comparison as JUnit XML
  std::optional<std::filesystem::path> report;  ///< a folder for the HTML report (index.html)
  /// The pace of virtual time: unset, real time in the window and as fast as
  /// the host can headless; screens are the same at every pace.
  std::optional<SessionSpeed> speed;
  WindowOptions windowOptions;  ///< its shots folder is taken from shots
  LogMode log = LogMode::Off;   ///< the text screen mirrored to standard output
  /// Headless without a script: a screenshot of this name at the program's
  /// first keyboard read, which ends the run (empty: none).
  std::string shotAtFirstKeyRead;
  /// The public setters' values the run cannot take, by setter: the run
  /// gives RunError::Setting with them instead of running.
  std::map<std::string, std::string> refused;
};

/// The values the setters refused, in one line; empty when there are none.
std::string RefusedSettings(const HostedRun::Settings& run);

/// RunHosted (rarido/host.h) on the settings themselves, for the executables
/// and the tests.
RunResult RunHostedSettings(const HostedRun::Settings& run, const HostedProgram& program);

}  // namespace rarido::host
