#include "frontends/host/hosted_run.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "frontends/host/curl_downloader.h"
#include "frontends/host/session.h"

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

// The drive folder a run is given is not there.
class DriveMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A screen test (rarido_add_screen_test) names its script and golden folder
// in the environment, so any program on RunHosted runs as one unchanged.
HostedRun WithScreenTest(HostedRun run) {
  const char* script = std::getenv("RARIDO_SCREEN_TEST_SCRIPT");
  const char* expect = std::getenv("RARIDO_SCREEN_TEST_EXPECT");
  if (!script || !*script || !expect || !*expect) return run;
  run.window = false;
  run.script = script;
  run.scriptEndsRun = true;
  run.expect = expect;
  if (const char* shots = std::getenv("RARIDO_SCREEN_TEST_SHOTS"); shots && *shots) run.shots = shots;
  const char* strict = std::getenv("RARIDO_SCREEN_TEST_STRICT");
  run.expectStrict = strict && *strict && std::string(strict) != "0";
  return run;
}

int Run(const HostedRun& given, const HostedProgram& program) {
  const HostedRun run = WithScreenTest(given);
  platform::MachineSettings settings = run.machine;
  if (!fs::is_directory(settings.driveRoot)) {
    throw DriveMissing("the drive folder " + settings.driveRoot.string() + " does not exist");
  }
  // Every host runs on virtual time, which the session holds to the host's
  // clock; a window's starts at the time of day.
  settings.clockSource = platform::ClockSource::Virtual;
  if (run.window) settings.startSecondsSinceMidnight = HostSecondsSinceMidnight();
  if (!settings.download) settings.download = CurlFetch;
  fs::create_directories(run.shots);

  platform::Machine machine(settings);
  MirrorTextScreen(machine, run.log);

  SessionOptions options;
  options.script = run.script;
  options.scriptEndsRun = run.scriptEndsRun;
  options.shots = run.shots;
  options.record = run.record;
  options.capture = run.capture;
  options.expect = run.expect;
  options.expectStrict = run.expectStrict;
  options.shotAtFirstKeyRead = run.shotAtFirstKeyRead;
  options.speed = run.speed;

  SessionHost headless;
  std::unique_ptr<SdlWindow> window;
  if (run.window) {
    WindowOptions windowOptions = run.windowOptions;
    windowOptions.shotsFolder = run.shots;
    windowOptions.title = run.title;
    window = std::make_unique<SdlWindow>(machine, windowOptions);
  }
  Session session(machine, options, window ? static_cast<SessionHost&>(*window) : headless);
  if (window) session.Live().SetShotWriter([&window](const std::string&) { return window->Screenshot(); });
  rarido::Library library(machine);
  return session.Run([&] { program(library); });
}

RunResult Failure(RunError error, const std::string& message) {
  const bool given = error == RunError::Drive || error == RunError::Script;
  return {given ? 2 : 1, error, message};
}

}  // namespace

RunResult RunHosted(const HostedRun& run, const HostedProgram& program) {
  try {
    return {Run(run, program), RunError::None, ""};
  } catch (const DriveMissing& error) {
    return Failure(RunError::Drive, error.what());
  } catch (const ScriptError& error) {
    return Failure(RunError::Script, std::string("script ") + error.what());
  } catch (const WindowUnavailable& error) {
    return Failure(RunError::Window, error.what());
  } catch (const std::exception& error) {
    return Failure(RunError::Host, error.what());
  } catch (...) {
    return Failure(RunError::Host, "the program ended by an exception that is not a std::exception");
  }
}

}  // namespace rarido::host
