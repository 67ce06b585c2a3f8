#include "frontends/host/hosted_run.h"

#include <cstdlib>
#include <memory>

#include "frontends/host/curl_downloader.h"
#include "frontends/host/session.h"

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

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

}  // namespace

int RunHosted(const HostedRun& given, const HostedProgram& program) {
  const HostedRun run = WithScreenTest(given);
  platform::MachineSettings settings = run.machine;
  if (!fs::is_directory(settings.driveRoot)) {
    throw UsageError("the drive folder " + settings.driveRoot.string() + " does not exist");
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

}  // namespace rarido::host
