/*
 * Runs a program on a machine built from a run's settings and turns every outcome into a
 * RunResult. RunHostedSettings calls Run, which lays the screen test's environment over the
 * settings, checks the drive and the paths, loads the script and prepares the golden comparison.
 * Only then does it make the shots folder, the machine, the host and the session. Failures travel
 * as exceptions, and the type of each one decides the RunError and the status the caller gets.
 */
#include "frontends/host/hosted_run.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "frontends/host/curl_downloader.h"
#include "frontends/host/golden_options.h"
#include "frontends/host/golden_shots.h"
#include "frontends/host/session.h"
#include "library/library.h"
#include "platform/atomic_write.h"

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

// The drive folder a run is given is not there.
class DriveMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A setting the run cannot take.
class SettingRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An unset variable and one set to nothing read the same, so callers need only test for empty.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Only an empty value and exactly "0" are off; "false" or "00" counts as on.
bool EnvironmentFlag(const char* name) {
  const std::string value = Environment(name);
  return !value.empty() && value != "0";
}

// A screen test (rarido_add_screen_test) names its script and golden folder
// in the environment, so any program on RunHosted runs as one unchanged.
HostedRun::Settings WithScreenTest(HostedRun::Settings run) {
  const std::string script = Environment("RARIDO_SCREEN_TEST_SCRIPT");
  const std::string expect = Environment("RARIDO_SCREEN_TEST_EXPECT");
  // Both are needed: with just one of them set, the program keeps its own settings untouched.
  if (script.empty() || expect.empty()) return run;
  const std::string shots = Environment("RARIDO_SCREEN_TEST_SHOTS");
  std::vector<std::string> replaced;
  if (run.script && *run.script != script) replaced.push_back("script " + run.script->string());
  // "." is the default folder, so it does not count as a choice of the program's that is being
  // replaced.
  if (!shots.empty() && run.shots != "." && run.shots != shots) {
    replaced.push_back("shots folder " + run.shots.string());
  }
  if (run.expect && *run.expect != expect) replaced.push_back("golden folder " + run.expect->string());
  if (!replaced.empty()) {
    std::string list;
    for (const std::string& item : replaced) list += (list.empty() ? "" : ", ") + item;
    std::cerr << "screen test: the test's settings replace the program's own " << list << '\n';
  }
  run.window = false;
  run.script = script;
  run.scriptEndsRun = true;
  run.expect = expect;
  if (!shots.empty()) run.shots = shots;
  run.expectStrict = EnvironmentFlag("RARIDO_SCREEN_TEST_STRICT");
  // Either variable alone is enough to turn updating on.
  run.updateGoldens =
      EnvironmentFlag("RARIDO_SCREEN_TEST_UPDATE") || EnvironmentFlag("RARIDO_UPDATE_GOLDENS");
  const std::string tolerance = Environment("RARIDO_SCREEN_TEST_MAX_DIFF_PIXELS");
  try {
    // The UsageError is rethrown as SettingRefused, because RunHostedSettings reports a UsageError
    // as RunError::Paths and this is a wrong setting.
    run.maxDiffPixels = tolerance.empty() ? 0 : IntegerValue("MAX_DIFF_PIXELS", tolerance, 0, INT_MAX);
  } catch (const UsageError& error) {
    throw SettingRefused(error.what());
  }
  if (const std::string junit = Environment("RARIDO_SCREEN_TEST_JUNIT"); !junit.empty()) run.junit = junit;
  if (const std::string report = Environment("RARIDO_SCREEN_TEST_REPORT"); !report.empty())
    run.report = report;
  return run;
}

// Pairs each path the run really has with its option name. The shots folder always has a value, so
// it is in the list from the start.
void RefuseSameRunPaths(const HostedRun::Settings& run) {
  std::vector<NamedPath> paths{{"--shots", run.shots}};
  if (run.script) paths.emplace_back("--script", *run.script);
  if (run.record) paths.emplace_back("--record", *run.record);
  if (run.capture) paths.emplace_back("--capture", *run.capture);
  if (run.expect) paths.emplace_back("--expect", *run.expect);
  if (run.junit) paths.emplace_back("--junit", *run.junit);
  if (run.report) paths.emplace_back("--report", *run.report);
  RefuseSamePaths(paths);
}

// The JUnit suite: the screen test's name, else the script's.
std::string SuiteName(const HostedRun::Settings& run) {
  if (const std::string test = Environment("RARIDO_SCREEN_TEST_NAME"); !test.empty()) return test;
  return run.script ? run.script->stem().string() : run.title;
}

// Gives null when the options ask for no comparison; the session is then handed a null golden
// pointer.
std::unique_ptr<GoldenShots> MakeGoldenShots(const HostedRun::Settings& run) {
  GoldenOptions options;
  options.expect = run.expect;
  options.expectStrict = run.expectStrict;
  options.updateGoldens = run.updateGoldens;
  options.maxDiffPixels = run.maxDiffPixels;
  options.junit = run.junit;
  options.report = run.report;
  const auto settings = GoldenSettingsFor(options, run.shots, SuiteName(run));
  return settings ? std::make_unique<GoldenShots>(*settings, std::cerr) : nullptr;
}

// The steps that can refuse the run come before the first one that writes to the host. The caller
// gets the status of session.Run, or an exception that RunHostedSettings translates.
int Run(const HostedRun::Settings& given, const HostedProgram& program) {
  // Tests the settings as given, so a value a setter refused stops the run even when the screen
  // test would have replaced it.
  if (const std::string refused = RefusedSettings(given); !refused.empty()) throw SettingRefused(refused);
  const HostedRun::Settings run = WithScreenTest(given);
  platform::MachineSettings settings = run.machine;
  if (!fs::is_directory(settings.driveRoot)) {
    throw DriveMissing("the drive folder " + settings.driveRoot.string() + " does not exist");
  }
  // Every host runs on virtual time, which the session holds to the host's
  // clock; a window's starts at the time of day.
  settings.clockSource = platform::ClockSource::Virtual;
  // A headless run keeps the start time of its settings, so its clock does not depend on when it
  // is run.
  if (run.window) settings.startSecondsSinceMidnight = HostSecondsSinceMidnight();
  if (!settings.download) settings.download = CurlFetch;
  RefuseSameRunPaths(run);
  // Read before anything is written, so a script that cannot run costs no file.
  ScriptCommands commands;
  if (run.script) {
    commands = LoadScriptFile(*run.script,
                              [](const std::string& warning) { std::cerr << "script " << warning << '\n'; });
  }
  // Before the shots folder is made, so a missing golden folder leaves nothing.
  const std::unique_ptr<GoldenShots> golden = MakeGoldenShots(run);
  fs::create_directories(run.shots);
  platform::RemoveStrayTemporaries(run.shots);

  platform::Machine machine(settings);
  MirrorTextScreen(machine, run.log);

  SessionOptions options;
  if (run.script) options.script = std::move(commands);
  options.scriptEndsRun = run.scriptEndsRun;
  options.shots = run.shots;
  options.record = run.record;
  options.capture = run.capture;
  // A borrowed pointer: golden is declared before the session and so outlives it.
  options.golden = golden.get();
  options.shotAtFirstKeyRead = run.shotAtFirstKeyRead;
  options.speed = run.speed;

  // The host for a run without a window. It and the window are declared before the session that is
  // given one of them, so they are destroyed after it.
  SessionHost headless;
  std::unique_ptr<SdlWindow> window;
  if (run.window) {
    WindowOptions windowOptions = run.windowOptions;
    windowOptions.shotsFolder = run.shots;
    windowOptions.title = run.title;
    window = std::make_unique<SdlWindow>(machine, windowOptions);
  }
  Session session(machine, options, window ? static_cast<SessionHost&>(*window) : headless);
  // The requested file name is ignored here: the window chooses its own, and what Screenshot
  // returns is passed back as the name of the shot.
  if (window) session.Live().SetShotWriter([&window](const std::string&) { return window->Screenshot(); });
  rarido::Library library(machine);
  return session.Run([&] { program(library); });
}

// Status 2 marks something the caller gave wrongly (drive, script, paths, setting); a window or
// host failure gives 1.
RunResult Failure(RunError error, const std::string& message) {
  const bool given = error == RunError::Drive || error == RunError::Script || error == RunError::Paths ||
                     error == RunError::Setting;
  return {given ? 2 : 1, error, message};
}

}  // namespace

// No exception leaves this function. The handler for std::exception must stay behind the specific
// ones, or it would catch DriveMissing and SettingRefused first and report them as Host.
// RunError::None only says that the run took place: its status can still be other than 0, as when
// a shot differs from its golden.
RunResult RunHostedSettings(const HostedRun::Settings& run, const HostedProgram& program) {
  try {
    return {Run(run, program), RunError::None, ""};
  } catch (const DriveMissing& error) {
    return Failure(RunError::Drive, error.what());
  } catch (const SettingRefused& error) {
    return Failure(RunError::Setting, error.what());
  } catch (const ScriptError& error) {
    return Failure(RunError::Script, std::string("script ") + error.what());
  } catch (const UsageError& error) {
    return Failure(RunError::Paths, error.what());
  } catch (const WindowUnavailable& error) {
    return Failure(RunError::Window, error.what());
  } catch (const std::exception& error) {
    return Failure(RunError::Host, error.what());
  } catch (...) {
    return Failure(RunError::Host, "the program ended by an exception that is not a std::exception");
  }
}

}  // namespace rarido::host
