#pragma once
// The hosted run: a program on the library, given a machine with its drive,
// runs in the SDL2 window or headless, a session on virtual time fed by an
// input script, until it returns or ends the program. Headless, a program
// that waits for input no script will give is ended.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frontends/host/machine_options.h"
#include "frontends/host/sdl_window.h"
#include "frontends/host/session_speed.h"
#include "library/library.h"
#include "platform/machine.h"

namespace rarido::host {

/// What a hosted run is made of.
struct HostedRun {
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
};

/// A program on the library.
using HostedProgram = std::function<void(rarido::Library&)>;

/// What kept a hosted run from running its program to its end.
enum class RunError {
  None,    ///< the program ran; the status is the run's own
  Drive,   ///< the drive folder is missing or is not a folder (status 2)
  Script,  ///< the input script cannot be read, or a line of it is not of the language (status 2)
  /// Two of the script, the recording, the capture, the golden folder and the
  /// shots folder are one file or folder (status 2); nothing was written.
  Paths,
  Window,  ///< a window was asked for and none can be opened (status 1)
  /// Anything else, with status 1: a file of the host (a shot, the
  /// recording, the capture) that cannot be written, a golden folder that is
  /// missing, or an exception the program threw itself.
  Host,
};

/// How a hosted run ended.
struct RunResult {
  int status = 0;                   ///< the exit status for the program to end with
  RunError error = RunError::None;  ///< what went wrong, if anything
  std::string message;              ///< one line saying what; empty when error is None
};

/// Runs the program; no exception leaves it. The status is 0 when the program
/// returns, else the status of its program end, whose message goes to
/// standard error; 1 when a shot differs from its golden picture. Headless, a
/// program that still polls for input 10 s of virtual time after the script
/// ended (or, with no script and no shotAtFirstKeyRead, after it started)
/// ends with status 2 and says so on standard error. The comparison's summary
/// goes to standard error too. The environment of a screen test
/// (rarido_add_screen_test: RARIDO_SCREEN_TEST_SCRIPT and
/// RARIDO_SCREEN_TEST_EXPECT, optionally RARIDO_SCREEN_TEST_SHOTS, _STRICT,
/// _UPDATE, _MAX_DIFF_PIXELS, _JUNIT, _REPORT and _NAME, and
/// RARIDO_UPDATE_GOLDENS=1 from whoever runs ctest) makes the run headless
/// with that script and golden folder, ending when the script is done; a
/// script, shots or golden folder of the program's own that the test
/// replaces is said in one line on standard error. An error (RunError) comes
/// back with its status and a message, which the program shows as it likes:
/// RunHosted prints none.
RunResult RunHosted(const HostedRun& run, const HostedProgram& program);

}  // namespace rarido::host
