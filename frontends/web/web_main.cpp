// tarn in the browser: boots the shell from the drive the page put in /drive,
// a session shown on the page's canvas. The page passes its options as
// arguments: --theme NAME (the theme gfx.ini names), --script FILE (an input
// script the page fetched into the memory file system) and --speed
// real|N|max (the pace of the machine's time, real time by default).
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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/host/input_script.h"
#include "frontends/host/session.h"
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

// The run's session, which the page's buttons start and stop; it outlives
// the shell's run, so that a stop after the end still gives what was taken.
struct PageSession {
  std::unique_ptr<rarido::platform::Machine> machine;
  std::unique_ptr<rarido::host::WebHost> host;
  std::unique_ptr<rarido::host::Session> session;
  bool running = false;
  bool recording = false;
  std::vector<uint8_t> taken;
};

PageSession& Page() {
  static PageSession page;
  return page;
}

struct PageOptions {
  std::optional<std::string> theme;
  std::optional<fs::path> script;
  std::optional<rarido::host::SessionSpeed> speed;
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
    } else if (arguments[i] == "--speed") {
      options.speed = rarido::host::ParseSessionSpeed(arguments[i + 1]);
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
  settings.clockSource = rarido::platform::ClockSource::Virtual;
  settings.startSecondsSinceMidnight = rarido::host::HostSecondsSinceMidnight();
  settings.video.fontFolder = kFontFolder;
  // The internet test asks the server that served the page.
  settings.internetHost = PageHost();
  settings.download = rarido::host::FetchSameOrigin;
  PageSession& page = Page();
  page.session.reset();
  page.machine = std::make_unique<rarido::platform::Machine>(settings);
  page.host = std::make_unique<rarido::host::WebHost>(*page.machine);

  rarido::host::SessionOptions session;
  session.shots = kShotsFolder;
  session.speed = options.speed;
  if (options.script) {
    fs::create_directories(kShotsFolder);
    session.script = options.script;
    session.scriptEndsRun = true;
    page.host->OfferDownloadsOf(kShotsFolder);
  }
  page.session = std::make_unique<rarido::host::Session>(*page.machine, session, *page.host);
  rarido::Library library(*page.machine);
  tarn::Shell shell(library);
  // However the run ends, the buttons no longer reach the machine.
  struct Ended {
    PageSession& page;
    ~Ended() { page.running = false; }
  } ended{page};
  page.running = true;
  const int status = page.session->Run([&] { shell.ShellMain(); });
  rarido::platform::WritePng(page.machine->video().RenderVisiblePage(), kEndShot);
  return status;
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

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarn_record_start() {
  PageSession& page = Page();
  if (!page.running) return;
  page.session->StartRecording(kRecordingFile);
  page.recording = true;
}

EMSCRIPTEN_KEEPALIVE int tarn_record_stop() {
  PageSession& page = Page();
  if (!page.recording) return 0;
  page.session->StopRecording();
  page.recording = false;
  return TakeFile(kRecordingFile);
}

EMSCRIPTEN_KEEPALIVE void tarn_capture_start() {
  PageSession& page = Page();
  if (page.running) page.session->StartCapture();
}

EMSCRIPTEN_KEEPALIVE int tarn_capture_stop() {
  PageSession& page = Page();
  if (!page.session) return 0;
  page.taken = page.session->StopCapture();
  return static_cast<int>(page.taken.size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* tarn_taken_bytes() { return Page().taken.data(); }

// Gives 0 when the shell has ended.
EMSCRIPTEN_KEEPALIVE int tarn_screenshot() {
  const PageSession& page = Page();
  if (!page.running) return 0;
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
