// tarn: boots the shell on a drive, in an SDL2 window or headless, driven by
// an input script, writing PNG screenshots and mirroring the text screen.
// The drive is locked for the run, so a second tarn on it refuses at once;
// SIGINT and SIGTERM end the run between writes with status 128 + signal.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frontends/host/golden_options.h"
#include "frontends/host/hosted_run.h"
#include "frontends/host/input_script.h"
#include "frontends/host/machine_options.h"
#include "frontends/host/sample_drive.h"
#include "frontends/host/sdl_window.h"
#include "frontends/host/session_speed.h"
#include "library/library.h"
#include "platform/dos_files.h"
#include "platform/drive_lock.h"
#include "platform/end_signals.h"
#include "rarido/version.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;
using rarido::host::UsageError;

// Ends with the screen tests heading on purpose: each place that prints this text prints
// kGoldenOptionsUsage right after it, which supplies the lines under that heading. Keep that
// heading last.
constexpr const char* kUsage =
    "usage: tarn [options] [-- DOS command-line tail]\n"
    "  --drive DIR              the drive to boot (default: a writable copy of the sample drive)\n"
    "  --drive-space MB         the drive's capacity (default: what it holds and 64 MB more)\n"
    "  --fresh-drive            make the writable copy of the sample drive anew\n"
    "  --window | --headless    default: the window when a display is there\n"
    "  --script FILE            an input script\n"
    "  --shots DIR              where screenshots go (default: the current folder)\n"
    "  --record FILE            write the session as an input script that replays it\n"
    "  --capture FILE.gif       write the run as an animated GIF\n"
    "  --speed real|N|max       the pace of the machine's time: real time (the window's default),\n"
    "                           N times it, or as fast as the host can (headless's default); fast\n"
    "                           paces hurry clock waits only, never waits for a person's input, and\n"
    "                           the screens are the same at every pace\n"
    "  --internet-host HOST[:PORT]\n"
    "  --scale N                window only: at most N times the screen (default: what fits)\n"
    "  --aspect                 window only: show 320 x 200 and 640 x 400 at 4:3\n"
    "  --vesa-granularity KB, --no-vesa, --video-memory KB\n"
    "  --log off|plain|ansi     mirror the text screen to standard output\n"
    "  --version                the version of tarn and of the desktop\n"
    "screen tests (headless, with --script):\n";

// The command line as parsed, before any file or drive is touched. An unset optional means the
// option was not given. The window choice is the exception: ParseOptions always fills it before
// returning, and Run relies on that.
struct TarnOptions {
  rarido::host::MachineOptions machine;
  bool freshDrive = false;
  std::optional<bool> window;
  std::optional<fs::path> script;
  fs::path shots = ".";
  std::optional<fs::path> record;
  std::optional<fs::path> capture;
  rarido::host::GoldenOptions golden;
  std::optional<rarido::host::SessionSpeed> speed;
  rarido::host::WindowOptions windowOptions;
  std::string commandTail;
};

// Walks the arguments once with i as a shared cursor. The loop header has no increment, so each
// branch that goes on must move i itself: flags with ++i, options with a value through
// OptionValue, and the two Take functions for the options they accept. A new branch that forgets
// this would loop forever. When a plain option is repeated, the last one wins.
TarnOptions ParseOptions(const std::vector<std::string>& arguments) {
  TarnOptions options;
  for (size_t i = 0; i < arguments.size();) {
    const std::string& option = arguments[i];
    if (option == "--") {
      std::string tail;
      // The space goes before every argument but the first, so "-- a b" gives the tail "a b", and
      // a bare "--" gives an empty one. Quoting is not kept: an argument holding a space looks
      // like two in the tail.
      for (size_t k = i + 1; k < arguments.size(); ++k) tail += (k > i + 1 ? " " : "") + arguments[k];
      options.commandTail = tail;
      break;
    }
    // The shared option groups get the first chance at each argument; the names compared below are
    // tried only when both decline it.
    if (rarido::host::TakeMachineOption(arguments, i, options.machine)) continue;
    if (rarido::host::TakeGoldenOption(arguments, i, options.golden)) continue;
    if (option == "--window" || option == "--headless") {
      options.window = option == "--window";
      ++i;
    } else if (option == "--fresh-drive") {
      options.freshDrive = true;
      ++i;
    } else if (option == "--script") {
      options.script = rarido::host::OptionValue(arguments, i);
    } else if (option == "--shots") {
      options.shots = rarido::host::OptionValue(arguments, i);
    } else if (option == "--record") {
      options.record = rarido::host::OptionValue(arguments, i);
    } else if (option == "--capture") {
      options.capture = rarido::host::OptionValue(arguments, i);
    } else if (option == "--speed") {
      options.speed = rarido::host::ParseSessionSpeed(rarido::host::OptionValue(arguments, i));
    } else if (option == "--scale") {
      // The name in option stays "--scale" even though OptionValue moves i, because the reference
      // is bound to the element and not to the index.
      options.windowOptions.scale =
          rarido::host::IntegerValue(option, rarido::host::OptionValue(arguments, i), 1, 8);
    } else if (option == "--aspect") {
      options.windowOptions.aspect = true;
      ++i;
    } else if (option == "--help" || option == "-h") {
      // Help that was asked for goes to standard output with status 0, while the same text after a
      // usage error goes to standard error with status 2. The exit is immediate, so later
      // arguments are never looked at.
      std::cout << kUsage << rarido::host::kGoldenOptionsUsage;
      std::exit(0);
    } else if (option == "--version") {
      std::cout << "tarn " << RARIDO_VERSION_STRING << " (the desktop's \"" << tarn::kVersionText
                << "\", on RARIDO " << RARIDO_VERSION_STRING << ")\n";
      std::exit(0);
    } else {
      throw UsageError("unknown option \"" + option + "\"");
    }
  }
  // Decided only after the whole command line is read, so an explicit choice wins wherever it
  // stands. A display variable that is set but empty counts as no display.
  if (!options.window) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    options.window = (x11 && *x11) || (wayland && *wayland);
  }
  // These checks combine several options, so they wait until the loop is done; the order in which
  // the options were given does not matter.
  rarido::host::CheckGoldenOptions(options.golden);
  if (options.golden.expect && !options.script) throw UsageError("--expect compares the shots of a --script");
  // This tests the resolved choice, not just the flag: with DISPLAY=:0 and neither window option
  // given, the default is the window, so --expect is refused until --headless is added.
  if (options.golden.expect && *options.window) throw UsageError("--expect runs headless: add --headless");
  return options;
}

int Run(const TarnOptions& options) {
  rarido::host::HostedRun::Settings run;
  constexpr std::chrono::milliseconds kNoWait{0};
  // Declared at function level so that the lock lasts through the whole session below and is
  // released on every way out of Run, exceptions included.
  std::optional<rarido::platform::DriveLock> lock;
  if (options.machine.drive) {
    run.machine.driveRoot = *options.machine.drive;
  } else {
    // Locked before a fresh copy may replace it, so a drive in use is never
    // replaced; a new copy is locked in its turn below.
    const fs::path writable = rarido::host::WritableDrivePath();
    // On a first run there is no writable copy yet, hence nothing to lock before it is made.
    if (fs::is_directory(writable)) lock.emplace(writable, kNoWait);
    run.machine.driveRoot = rarido::host::WritableDrive(options.freshDrive, std::cerr);
    lock.reset();
  }
  // A missing drive folder is reported by the run.
  if (fs::is_directory(run.machine.driveRoot)) {
    lock.emplace(run.machine.driveRoot, kNoWait);
    // Done only with the lock held, so the cleanup cannot run into another tarn that is still
    // saving on this drive.
    rarido::platform::RemoveLeftoverSaves(run.machine.driveRoot);
  }
  run.machine.commandTail = options.commandTail;
  run.machine.video = options.machine.video;
  run.machine.driveCapacity = options.machine.driveCapacity;
  run.machine.internetHost = rarido::host::InternetHost(options.machine);
  run.window = *options.window;
  run.script = options.script;
  run.shots = options.shots;
  run.record = options.record;
  run.capture = options.capture;
  run.expect = options.golden.expect;
  run.expectStrict = options.golden.expectStrict;
  run.updateGoldens = options.golden.updateGoldens;
  run.maxDiffPixels = options.golden.maxDiffPixels;
  run.junit = options.golden.junit;
  run.report = options.golden.report;
  // Left unset when --speed was not given, so that the run can pick the default that suits a
  // window or a headless session.
  run.speed = options.speed;
  run.windowOptions = options.windowOptions;
  run.log = rarido::host::ResolveLogMode(options.machine);
  // Headless without a script, the run ends with a screenshot once the
  // desktop loop is reached, which is the first time the shell reads the
  // keyboard.
  run.shotAtFirstKeyRead = "desktop.png";
  // A tarn script ends the run with status 0 when it is done.
  run.scriptEndsRun = true;
  run.title = "Tarn";
  const rarido::host::RunResult result = rarido::host::RunHostedSettings(run, [](rarido::Library& library) {
    tarn::Shell shell(library);
    // Set before ShellMain, because that call runs the whole desktop and returns only when the
    // program is done.
    shell.internetTestFailed = [](const std::string& url) {
      std::cerr << "tarn: the internet test found no test document at " << url
                << "; name a web server that serves it with --internet-host HOST[:PORT]\n";
    };
    shell.ShellMain();
  });
  // Only chooses what to print; the exit status comes from the result in every case. There is no
  // default label, so a compiler that warns about unhandled enumerators can point out a new
  // RunError.
  switch (result.error) {
    case rarido::host::RunError::None:
      break;
    case rarido::host::RunError::Drive:
      std::cerr << "tarn: " << result.message << "\n" << kUsage << rarido::host::kGoldenOptionsUsage;
      break;
    case rarido::host::RunError::Window:
      // tarn has an option for the window choice the message names.
      std::cerr << "tarn: " << result.message.substr(0, result.message.find(rarido::host::kWindowChoice))
                << ": use --headless\n";
      break;
    case rarido::host::RunError::Script:
    case rarido::host::RunError::Paths:
    case rarido::host::RunError::Host:
    case rarido::host::RunError::Setting:
      std::cerr << "tarn: " << result.message << '\n';
      break;
  }
  // Without a signal the run's own status stands; after SIGINT (2) it is 130, after SIGTERM (15)
  // 143.
  return rarido::platform::StatusAfterSignals(result.status);
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first, so that the signals are already handled when Run takes the drive lock and starts
  // writing.
  rarido::platform::CatchEndSignals();
  try {
    const TarnOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    return Run(options);
  } catch (const UsageError& error) {
    std::cerr << "tarn: " << error.what() << "\n" << kUsage << rarido::host::kGoldenOptionsUsage;
    return 2;
  } catch (const std::exception& error) {
    // By now the stack of Run is unwound, so its drive lock is already released when the message
    // appears. Status 1 marks a failure other than a wrong command line, which gives 2.
    std::cerr << "tarn: " << error.what() << '\n';
    return 1;
  }
}
