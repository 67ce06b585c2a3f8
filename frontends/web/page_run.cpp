// The page's record and capture buttons call, while the program runs:
//   tarn_record_start()   begins the recording of the session as an input script
//   tarn_record_stop()    ends it; gives the script's length in bytes
//   tarn_capture_start()  begins an animated GIF of the canvas's changes
//   tarn_capture_stop()   ends it; gives the GIF's length in bytes
//   tarn_taken_bytes()    where the bytes of the last stop are, in the heap,
//                         until the next stop
// A stop without its start gives 0; a stop after the program ended gives
// what was taken until then. Its screenshots call tarn_screenshot(), which
// writes a PNG of the visible page to kShotFile as a headless run does;
// after the end the last picture is in kEndShot.

#include "frontends/web/page_run.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frontends/host/gif_capture.h"
#include "frontends/host/input_script.h"
#include "frontends/host/session_recorder.h"
#include "frontends/web/page_downloader.h"
#include "frontends/web/web_host.h"
#include "platform/frame.h"
#include "platform/program_end.h"

EM_JS(void, tarn_page_host, (char* out, int size), { stringToUTF8(location.host, out, size); });

namespace rarido::host {

namespace {

namespace fs = std::filesystem;

// Where the page puts the drive, where its build puts the console fonts, and
// where a script's screenshots go.
constexpr const char* kDriveRoot = "/drive";
constexpr const char* kFontFolder = "/fonts";
constexpr const char* kShotsFolder = "/shots";
constexpr const char* kRecordingFile = "/session.script";
constexpr const char* kShotFile = "/shot.png";
constexpr const char* kEndShot = "/ended.png";
// How often a script's screenshots are looked for, to be offered as downloads.
constexpr double kShotCheckIntervalMs = 100;

// What the page's buttons start and stop; it outlives the program's run, so
// that a stop after the end still gives what was taken.
struct PageSession {
  platform::Machine* machine = nullptr;  // while the program runs
  const RunClock* clock = nullptr;
  std::unique_ptr<SessionRecorder> recorder;
  std::unique_ptr<GifCapture> capture;
  bool captureEnded = false;
  std::vector<uint8_t> taken;
};

PageSession& Session() {
  static PageSession session;
  return session;
}

std::string PageHost() {
  std::array<char, 256> host{};
  tarn_page_host(host.data(), static_cast<int>(host.size()));
  return host.data();
}

std::optional<fs::path> ScriptToPlay(const PageRun& run) {
  if (run.script) return run.script;
  std::error_code error;
  if (fs::is_regular_file(kPageScriptFile, error)) return fs::path(kPageScriptFile);
  return std::nullopt;
}

// Reads the file back as the taken bytes and removes it.
int TakeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Session().taken.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::error_code error;
  fs::remove(file, error);
  return static_cast<int>(Session().taken.size());
}

}  // namespace

int RunInPage(const PageRun& run, const std::function<void(platform::Machine&)>& program) {
  platform::MachineSettings settings = run.machine;
  settings.driveRoot = kDriveRoot;
  settings.clockSource = platform::ClockSource::Real;
  settings.video.fontFolder = kFontFolder;
  // The page may fetch only from the server that served it.
  settings.internetHost = PageHost();
  settings.download = FetchSameOrigin;
  platform::Machine machine(settings);
  const RunClock clock(machine.clock());
  PageSession& page = Session();
  page.machine = &machine;
  page.clock = &clock;
  // However the run ends, the buttons no longer reach the machine.
  struct Forget {
    PageSession& page;
    ~Forget() {
      page.machine = nullptr;
      page.clock = nullptr;
    }
  } forget{page};
  auto record = [&page](const ScriptCommand& command, uint32_t tick) {
    if (page.recorder) page.recorder->Record(command, tick);
  };
  ScriptPlayer live(machine, clock, kShotsFolder);
  live.SetObserver(record);
  WebHost host(machine, live);

  std::unique_ptr<ScriptPlayer> script;
  if (const std::optional<fs::path> file = ScriptToPlay(run)) {
    fs::create_directories(kShotsFolder);
    script = std::make_unique<ScriptPlayer>(machine, clock, kShotsFolder);
    script->Append(LoadScriptFile(
        *file, [](const std::string& warning) { std::fprintf(stderr, "script %s\n", warning.c_str()); }));
    script->EndWhenDone(true);
    script->SetObserver(record);
  }

  double lastShotCheckMs = 0;
  machine.SetPollHook([&](platform::PollKind kind) {
    if (page.capture) page.capture->OnPoll(machine.video(), clock.Ticks());
    if (script) {
      script->OnPoll(kind);
      if (const double now = emscripten_get_now(); now - lastShotCheckMs >= kShotCheckIntervalMs) {
        lastShotCheckMs = now;
        host.OfferDownloads(kShotsFolder);
      }
    }
    host.OnPoll(kind);
  });

  int status = 0;
  std::string message;
  try {
    program(machine);
  } catch (const platform::ProgramEnd& end) {
    status = end.Status();
    message = end.what();
  }
  if (script) host.OfferDownloads(kShotsFolder);
  // What was taken stays for the buttons' stop; the machine does not.
  if (page.capture) {
    page.capture->End(machine.video(), clock.Ticks());
    page.captureEnded = true;
  }
  host.Present();
  platform::WritePng(machine.video().RenderVisiblePage(), kEndShot);
  ReportProgramEnd(message, status);
  return status;
}

}  // namespace rarido::host

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarn_record_start() {
  rarido::host::PageSession& page = rarido::host::Session();
  if (page.machine)
    page.recorder = std::make_unique<rarido::host::SessionRecorder>(rarido::host::kRecordingFile);
}

EMSCRIPTEN_KEEPALIVE int tarn_record_stop() {
  rarido::host::PageSession& page = rarido::host::Session();
  if (!page.recorder) return 0;
  page.recorder.reset();
  return rarido::host::TakeFile(rarido::host::kRecordingFile);
}

EMSCRIPTEN_KEEPALIVE void tarn_capture_start() {
  rarido::host::PageSession& page = rarido::host::Session();
  if (!page.machine) return;
  page.capture = std::make_unique<rarido::host::GifCapture>();
  page.captureEnded = false;
}

EMSCRIPTEN_KEEPALIVE int tarn_capture_stop() {
  rarido::host::PageSession& page = rarido::host::Session();
  if (!page.capture) return 0;
  if (!page.captureEnded) page.capture->End(page.machine->video(), page.clock->Ticks());
  page.taken = page.capture->Bytes();
  page.capture.reset();
  return static_cast<int>(page.taken.size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* tarn_taken_bytes() { return rarido::host::Session().taken.data(); }

// Gives 0 when the program has ended.
EMSCRIPTEN_KEEPALIVE int tarn_screenshot() {
  const rarido::host::PageSession& page = rarido::host::Session();
  if (!page.machine) return 0;
  rarido::platform::WritePng(page.machine->video().RenderVisiblePage(), rarido::host::kShotFile);
  return 1;
}

}  // extern "C"
