#pragma once
// The whole library (rarido/rarido.h) and the hosted run (rarido::host):
// RunHosted runs a program on the library in
// an SDL2 window or headless, fed by an input script, with screenshots of the
// visible page as PNG files, the recording of the session, the GIF capture of
// the run and the comparison of its shots with golden pictures. What a run is
// made of stays inside the library (HostedRun holds it behind a pointer), so
// it can grow within 1.x without a program being rebuilt.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "rarido/rarido.h"

namespace rarido::host {

/// The text screen mirrored to standard output: not at all, as plain text,
/// or with its colours as ANSI escapes.
enum class LogMode { Off, Plain, Ansi };

/// The end of the message of RunError::Window: it names the program's own
/// choice, which a program with an option for it may word its own way.
inline constexpr char kWindowChoice[] =
    ": the program asked for one (HostedRun SetWindow(true)); with SetWindow(false) it runs headless";

/// What a hosted run is made of. Every setter returns the run, so they chain;
/// a setting that cannot be taken (a speed that is no speed, a scale out of
/// range) leaves the setting as it was and makes RunHosted give
/// RunError::Setting with its message, unless a later call of the same
/// setter gives a good value. A run moved from is empty: only assigning
/// another run to it or destroying it is allowed.
class HostedRun {
 public:
  HostedRun();
  ~HostedRun();
  HostedRun(const HostedRun& other);
  HostedRun& operator=(const HostedRun& other);
  HostedRun(HostedRun&& other) noexcept;
  HostedRun& operator=(HostedRun&& other) noexcept;

  /// The host folder that is the machine's drive C: (default: the current folder).
  HostedRun& SetDrive(const std::filesystem::path& folder);
  /// An SDL2 window on real time; else (the default) headless on virtual time.
  HostedRun& SetWindow(bool window);
  /// The window's title, followed by the mode (default "RARIDO").
  HostedRun& SetTitle(const std::string& title);
  /// An input script played to the program, in either mode.
  HostedRun& SetScript(const std::filesystem::path& script);
  /// The run ends with status 0 when the script is done, as tarn's scripts
  /// do; otherwise (the default) the program goes on, and headless, one still
  /// waiting for input 10 s of virtual time after the script ended is ended
  /// with status 2.
  HostedRun& SetScriptEndsRun(bool ends);
  /// The folder of the screenshots of the script and the window (default ".").
  HostedRun& SetShots(const std::filesystem::path& folder);
  /// The session written as an input script, each command at the tick it
  /// reached the program, so that playing it headless gives the same shots.
  HostedRun& SetRecord(const std::filesystem::path& file);
  /// An animated GIF of the visible page's changes.
  HostedRun& SetCapture(const std::filesystem::path& file);
  /// Golden pictures: every shot of the script is compared with the file of
  /// its name in this folder; a difference writes NAME.actual.png and
  /// NAME.diff.png beside the shots and makes the status 1; a missing golden
  /// is written beside the shots as NAME.new.png; a missing folder is an
  /// error. The run ends with the summary "screens: N same, M differ, K new"
  /// on standard error.
  HostedRun& SetExpect(const std::filesystem::path& goldens);
  /// A missing golden picture fails the run too.
  HostedRun& SetExpectStrict(bool strict);
  /// Writes the golden pictures that are missing or differ.
  HostedRun& SetUpdateGoldens(bool update);
  /// A shot with at most this many differing pixels passes (0 or more).
  HostedRun& SetMaxDiffPixels(long pixels);
  /// The comparison as JUnit XML.
  HostedRun& SetJunit(const std::filesystem::path& file);
  /// A folder for the HTML report (index.html) of the shots that differ or are new.
  HostedRun& SetReport(const std::filesystem::path& folder);
  /// The pace of virtual time: "real", "max" (as fast as the host can) or a
  /// factor from 0.1 to 1000 ("4", "0.5"). Unset, real time in the window and
  /// as fast as the host can headless; screens are the same at every pace.
  HostedRun& SetSpeed(const std::string& speed);
  /// The window at most this many times the screen, 1 to 8; 0 (the
  /// default): the largest whole scale that fits the display, at most 4.
  HostedRun& SetWindowScale(int scale);
  /// The window shows 320 x 200 and 640 x 400 at 4:3.
  HostedRun& SetWindowAspect(bool aspect);
  /// The text screen mirrored to standard output (default Off).
  HostedRun& SetLog(LogMode mode);
  /// Headless without a script: a screenshot of this name at the program's
  /// first keyboard read, which ends the run (empty, the default: none).
  HostedRun& SetShotAtFirstKeyRead(const std::string& name);

  /// What the run is made of, for the library's own code.
  struct Settings;
  const Settings& settings() const { return *settings_; }
  Settings& settings() { return *settings_; }

 private:
  std::unique_ptr<Settings> settings_;
};

/// A program on the library.
using HostedProgram = rarido::Program;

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
  /// A setting the run cannot take: a setter's value, or a value of a screen
  /// test's environment (status 2); nothing was written.
  Setting,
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
/// ended (or, with no script and no SetShotAtFirstKeyRead, after it started)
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
