// tarn in the browser: boots the shell from the drive the page put in /drive,
// on real time, shown on the page's canvas. The page passes its query options
// as arguments: --theme NAME (the theme gfx.ini names) and --script FILE (an
// input script the page fetched into the memory file system).
//
// The page's record and capture buttons call, while the shell runs:
//   tarn_record_start()   begins the recording of the session as an input script
//   tarn_record_stop()    ends it; gives the script's length in bytes
//   tarn_capture_start()  begins an animated GIF of the canvas's changes
//   tarn_capture_stop()   ends it; gives the GIF's length in bytes
//   tarn_taken_bytes()    where the bytes of the last stop are, in the heap,
//                         until the next stop
// A stop without its start gives 0; a stop after the shell ended gives what
// was taken until then. Its screenshots call tarn_screenshot(), which writes
// a PNG of the visible page to kShotFile as tarn --headless does; after the
// end the last picture is in kEndShot.

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/host/gif_capture.h"
#include "frontends/host/input_script.h"
#include "frontends/host/session_recorder.h"
#include "frontends/web/page_downloader.h"
#include "frontends/web/web_host.h"
#include "library/library.h"
#include "platform/ascii_case.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "shell/shell.h"

EM_JS(void, tarn_page_host, (char* out, int size), { stringToUTF8(location.host, out, size); });

namespace {

namespace fs = std::filesystem;

// Where the page puts the drive, where its build puts the console fonts, and
// where a script's screenshots go.
constexpr const char* kDriveRoot = "/drive";
constexpr const char* kFontFolder = "/fonts";
constexpr const char* kShotsFolder = "/shots";
constexpr const char* kSettingsFile = "/drive/system/ini/gfx.ini";
constexpr const char* kRecordingFile = "/session.script";
constexpr const char* kShotFile = "/shot.png";
constexpr const char* kEndShot = "/ended.png";
// How often a script's screenshots are looked for, to be offered as downloads.
constexpr double kShotCheckIntervalMs = 100;

// What the page's buttons start and stop; it outlives the shell's run, so
// that a stop after the end still gives what was taken.
struct PageSession {
  rarido::platform::Machine* machine = nullptr;  // while the shell runs
  const rarido::host::RunClock* clock = nullptr;
  std::unique_ptr<rarido::host::SessionRecorder> recorder;
  std::unique_ptr<rarido::host::GifCapture> capture;
  bool captureEnded = false;
  std::vector<uint8_t> taken;
};

PageSession& Session() {
  static PageSession session;
  return session;
}

struct PageOptions {
  std::optional<std::string> theme;
  std::optional<fs::path> script;
};

PageOptions ParseArguments(const std::vector<std::string>& arguments) {
  PageOptions options;
  for (size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size()) throw std::runtime_error(arguments[i] + " needs a value");
    if (arguments[i] == "--theme") {
      const std::string theme = rarido::platform::AsciiLower(arguments[i + 1]);
      if (theme != "macos" && theme != "beos" && theme != "redmond")
        throw std::runtime_error("unknown theme \"" + arguments[i + 1] + "\" (macos, beos or redmond)");
      options.theme = theme;
    } else if (arguments[i] == "--script") {
      options.script = arguments[i + 1];
    } else {
      throw std::runtime_error("unknown option " + arguments[i]);
    }
  }
  return options;
}

// gfx.ini holds each key on one line and its value on the next, with DOS
// line ends; the value after "theme" is replaced.
void SetTheme(const std::string& theme) {
  std::ifstream in(kSettingsFile, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  in.close();
  bool found = false;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (rarido::platform::AsciiLower(lines[i]) == "theme") {
      lines[i + 1] = theme;
      found = true;
    }
  }
  if (!found) lines.insert(lines.end(), {"theme", theme});
  std::ofstream out(kSettingsFile, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
  if (!out) throw std::runtime_error("cannot write the drive's gfx.ini");
}

std::string PageHost() {
  std::array<char, 256> host{};
  tarn_page_host(host.data(), static_cast<int>(host.size()));
  return host.data();
}

int Run(const PageOptions& options) {
  if (options.theme) SetTheme(*options.theme);

  rarido::platform::MachineSettings settings;
  settings.driveRoot = kDriveRoot;
  settings.clockSource = rarido::platform::ClockSource::Real;
  settings.video.fontFolder = kFontFolder;
  // The internet test asks the server that served the page.
  settings.internetHost = PageHost();
  settings.download = rarido::host::FetchSameOrigin;
  rarido::platform::Machine machine(settings);
  const rarido::host::RunClock clock(machine.clock());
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
  auto record = [&page](const rarido::host::ScriptCommand& command, uint32_t tick) {
    if (page.recorder) page.recorder->Record(command, tick);
  };
  rarido::host::ScriptPlayer live(machine, clock, kShotsFolder);
  live.SetObserver(record);
  rarido::host::WebHost host(machine, live);

  std::unique_ptr<rarido::host::ScriptPlayer> script;
  if (options.script) {
    fs::create_directories(kShotsFolder);
    script = std::make_unique<rarido::host::ScriptPlayer>(machine, clock, kShotsFolder);
    script->Append(rarido::host::LoadScriptFile(*options.script, [](const std::string& warning) {
      std::fprintf(stderr, "script %s\n", warning.c_str());
    }));
    script->EndWhenDone(true);
    script->SetObserver(record);
  }

  rarido::Library library(machine);
  tarn::Shell shell(library);
  double lastShotCheckMs = 0;
  machine.SetPollHook([&](rarido::platform::PollKind kind) {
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
    shell.ShellMain();
  } catch (const rarido::platform::ProgramEnd& end) {
    if (script) host.OfferDownloads(kShotsFolder);
    status = end.Status();
    message = end.what();
  }
  // What was taken stays for the buttons' stop; the machine does not.
  if (page.capture) {
    page.capture->End(machine.video(), clock.Ticks());
    page.captureEnded = true;
  }
  host.Present();
  rarido::platform::WritePng(machine.video().RenderVisiblePage(), kEndShot);
  rarido::host::ReportProgramEnd(message, status);
  return status;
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

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarn_record_start() {
  PageSession& page = Session();
  if (page.machine) page.recorder = std::make_unique<rarido::host::SessionRecorder>(kRecordingFile);
}

EMSCRIPTEN_KEEPALIVE int tarn_record_stop() {
  PageSession& page = Session();
  if (!page.recorder) return 0;
  page.recorder.reset();
  return TakeFile(kRecordingFile);
}

EMSCRIPTEN_KEEPALIVE void tarn_capture_start() {
  PageSession& page = Session();
  if (!page.machine) return;
  page.capture = std::make_unique<rarido::host::GifCapture>();
  page.captureEnded = false;
}

EMSCRIPTEN_KEEPALIVE int tarn_capture_stop() {
  PageSession& page = Session();
  if (!page.capture) return 0;
  if (!page.captureEnded) page.capture->End(page.machine->video(), page.clock->Ticks());
  page.taken = page.capture->Bytes();
  page.capture.reset();
  return static_cast<int>(page.taken.size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* tarn_taken_bytes() { return Session().taken.data(); }

// Gives 0 when the shell has ended.
EMSCRIPTEN_KEEPALIVE int tarn_screenshot() {
  const PageSession& page = Session();
  if (!page.machine) return 0;
  rarido::platform::WritePng(page.machine->video().RenderVisiblePage(), kShotFile);
  return 1;
}

}  // extern "C"

int main(int argc, char** argv) {
  try {
    return Run(ParseArguments(std::vector<std::string>(argv + 1, argv + argc)));
  } catch (const rarido::host::ScriptError& error) {
    rarido::host::ReportError("script " + std::string(error.what()));
  } catch (const std::exception& error) {
    rarido::host::ReportError(error.what());
  }
  return 1;
}
