#include "frontends/host/hosted_run.h"

#include <iostream>
#include <memory>

#include "frontends/host/curl_downloader.h"
#include "frontends/host/input_script.h"
#include "frontends/host/input_wait.h"
#include "platform/frame.h"
#include "platform/program_end.h"
#include "platform/video.h"

namespace rarido::host {

namespace fs = std::filesystem;

int RunHosted(const HostedRun& run, const HostedProgram& program) {
  platform::MachineSettings settings = run.machine;
  if (!fs::is_directory(settings.driveRoot)) {
    throw UsageError("the drive folder " + settings.driveRoot.string() + " does not exist");
  }
  settings.clockSource = run.window ? platform::ClockSource::Real : platform::ClockSource::Virtual;
  if (!settings.download) settings.download = CurlFetch;
  fs::create_directories(run.shots);

  platform::Machine machine(settings);
  MirrorTextScreen(machine, run.log);

  // Input comes from the host through the machine's poll hook: the script
  // plays one command per poll, the window hands on keys and the pointer.
  std::unique_ptr<ScriptPlayer> script;
  if (run.script) {
    script = std::make_unique<ScriptPlayer>(machine, run.shots);
    script->Append(LoadScriptFile(*run.script));
    script->EndWhenDone(run.scriptEndsRun);
  }
  std::unique_ptr<SdlWindow> window;
  if (run.window) {
    WindowOptions options = run.windowOptions;
    options.shotsFolder = run.shots;
    options.title = run.title;
    window = std::make_unique<SdlWindow>(machine, options);
  }

  rarido::Library library(machine);

  const bool shotAtFirstKeyRead = !window && !script && !run.shotAtFirstKeyRead.empty();
  // Headless, nothing but the script gives input: once it is done, a program
  // that goes on polling waits for what will never come.
  const bool watchInputWait = !window && !shotAtFirstKeyRead;
  InputWaitWatch inputWait;
  machine.SetPollHook([&](platform::PollKind kind) {
    if (shotAtFirstKeyRead && kind == platform::PollKind::Keyboard) {
      platform::WritePng(machine.video().RenderVisiblePage(), run.shots / run.shotAtFirstKeyRead);
      throw platform::ProgramEnd("", 0);
    }
    if (window) window->OnPoll(kind);
    if (script) script->OnPoll();
    if (watchInputWait && inputWait.WaitedTooLong(machine.clock().Now(), !script || script->Idle())) {
      throw platform::ProgramEnd(script ? "the program waits for input and the script has ended"
                                        : "the program waits for input and there is no script",
                                 2);
    }
  });

  try {
    program(library);
  } catch (const platform::ProgramEnd& end) {
    if (*end.what()) std::cerr << Cp437ToUtf8(end.what()) << '\n';
    return end.Status();
  }
  return 0;
}

}  // namespace rarido::host
