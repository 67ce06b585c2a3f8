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

#include "frontends/host/input_script.h"
#include "frontends/host/session.h"
#include "frontends/web/page_downloader.h"
#include "frontends/web/web_host.h"
#include "platform/frame.h"

EM_JS(void, tarn_page_host, (char* out, int size), { stringToUTF8(location.host, out, size); });
// The page's pace of virtual time (mountTarn's speed), "" when it gave none.
EM_JS(void, tarn_page_speed, (char* out, int size),
      { stringToUTF8(Module.tarnPage.speed || "", out, size); });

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

// The run's machine and session, which the page's buttons start and stop;
// they outlive the program's run, so that a stop after the end still gives
// what was taken.
struct PageSession {
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<WebHost> host;
  std::unique_ptr<Session> session;
  bool running = false;
  bool recording = false;
  std::vector<uint8_t> taken;
};

PageSession& Page() {
  static PageSession page;
  return page;
}

std::string PageText(void (*read)(char*, int)) {
  std::array<char, 256> text{};
  read(text.data(), static_cast<int>(text.size()));
  return text.data();
}

std::optional<fs::path> ScriptToPlay(const PageRun& run) {
  if (run.script) return run.script;
  std::error_code error;
  if (fs::is_regular_file(kPageScriptFile, error)) return fs::path(kPageScriptFile);
  return std::nullopt;
}

std::optional<SessionSpeed> PageSpeed(const PageRun& run) {
  if (run.speed) return run.speed;
  const std::string speed = PageText(tarn_page_speed);
  if (speed.empty()) return std::nullopt;
  return ParseSessionSpeed(speed);
}

// Reads the file back as the taken bytes and removes it.
int TakeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Page().taken.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::error_code error;
  fs::remove(file, error);
  return static_cast<int>(Page().taken.size());
}

}  // namespace

int RunInPage(const PageRun& run, const std::function<void(platform::Machine&)>& program) {
  platform::MachineSettings settings = run.machine;
  settings.driveRoot = kDriveRoot;
  // Virtual time, held to the page's clock by the session, from the time of day.
  settings.clockSource = platform::ClockSource::Virtual;
  settings.startSecondsSinceMidnight = HostSecondsSinceMidnight();
  settings.video.fontFolder = kFontFolder;
  // The page may fetch only from the server that served it.
  settings.internetHost = PageText(tarn_page_host);
  settings.download = FetchSameOrigin;
  PageSession& page = Page();
  page.session.reset();
  page.recording = false;
  page.machine = std::make_unique<platform::Machine>(settings);
  page.host = std::make_unique<WebHost>(*page.machine);

  SessionOptions options;
  options.shots = kShotsFolder;
  options.speed = PageSpeed(run);
  if (const std::optional<fs::path> file = ScriptToPlay(run)) {
    fs::create_directories(kShotsFolder);
    options.script = LoadScriptFile(
        *file, [](const std::string& warning) { std::fprintf(stderr, "script %s\n", warning.c_str()); });
    options.scriptEndsRun = !run.script || run.scriptEndsRun;
    page.host->OfferDownloadsOf(kShotsFolder);
  }
  page.session = std::make_unique<Session>(*page.machine, options, *page.host);
  // However the run ends, the buttons no longer reach the machine.
  struct Ended {
    PageSession& page;
    ~Ended() { page.running = false; }
  } ended{page};
  page.running = true;
  const int status = page.session->Run([&] { program(*page.machine); });
  platform::WritePng(page.machine->video().RenderVisiblePage(), kEndShot);
  return status;
}

}  // namespace rarido::host

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarn_record_start() {
  rarido::host::PageSession& page = rarido::host::Page();
  if (!page.running) return;
  page.session->StartRecording(rarido::host::kRecordingFile);
  page.recording = true;
}

EMSCRIPTEN_KEEPALIVE int tarn_record_stop() {
  rarido::host::PageSession& page = rarido::host::Page();
  if (!page.recording) return 0;
  page.session->StopRecording();
  page.recording = false;
  return rarido::host::TakeFile(rarido::host::kRecordingFile);
}

EMSCRIPTEN_KEEPALIVE void tarn_capture_start() {
  rarido::host::PageSession& page = rarido::host::Page();
  if (page.running) page.session->StartCapture();
}

EMSCRIPTEN_KEEPALIVE int tarn_capture_stop() {
  rarido::host::PageSession& page = rarido::host::Page();
  if (!page.session) return 0;
  page.taken = page.session->StopCapture();
  return static_cast<int>(page.taken.size());
}

// The pace of virtual time from now on, in virtual seconds per real second
// (infinity: as fast as the page can), as mountTarn's speed gives it.
EMSCRIPTEN_KEEPALIVE void tarn_set_speed(double factor) {
  rarido::host::PageSession& page = rarido::host::Page();
  if (page.running) page.session->SetSpeed(rarido::host::SessionSpeed{factor});
}

EMSCRIPTEN_KEEPALIVE const uint8_t* tarn_taken_bytes() { return rarido::host::Page().taken.data(); }

// Gives 0 when the program has ended.
EMSCRIPTEN_KEEPALIVE int tarn_screenshot() {
  const rarido::host::PageSession& page = rarido::host::Page();
  if (!page.running) return 0;
  rarido::platform::WritePng(page.machine->video().RenderVisiblePage(), rarido::host::kShotFile);
  return 1;
}

}  // extern "C"
