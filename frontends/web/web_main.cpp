// tarn in the browser: boots the shell from the drive packed into the page,
// on real time, shown on the page's canvas. The page passes its query options
// as arguments: --theme NAME (the theme gfx.ini names) and --script FILE (an
// input script the page fetched into the memory file system).

#include <emscripten.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/host/input_script.h"
#include "frontends/web/page_downloader.h"
#include "frontends/web/web_host.h"
#include "library/library.h"
#include "platform/ascii_case.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "shell/shell.h"

EM_JS(void, tarn_page_host, (char* out, int size), { stringToUTF8(location.host, out, size); });

namespace {

namespace fs = std::filesystem;

// Where the page's build puts the drive and the console fonts, and where a
// script's screenshots go.
constexpr const char* kDriveRoot = "/drive";
constexpr const char* kFontFolder = "/fonts";
constexpr const char* kShotsFolder = "/shots";
constexpr const char* kSettingsFile = "/drive/system/ini/gfx.ini";
// How often a script's screenshots are looked for, to be offered as downloads.
constexpr double kShotCheckIntervalMs = 100;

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
  rarido::host::WebHost host(machine);

  std::unique_ptr<rarido::host::ScriptPlayer> script;
  if (options.script) {
    fs::create_directories(kShotsFolder);
    script = std::make_unique<rarido::host::ScriptPlayer>(machine, kShotsFolder);
    script->Append(rarido::host::LoadScriptFile(*options.script));
    script->EndWhenDone(true);
  }

  rarido::Library library(machine);
  tarn::Shell shell(library);
  double lastShotCheckMs = 0;
  machine.SetPollHook([&](rarido::platform::PollKind kind) {
    if (script) {
      script->OnPoll();
      if (const double now = emscripten_get_now(); now - lastShotCheckMs >= kShotCheckIntervalMs) {
        lastShotCheckMs = now;
        host.OfferDownloads(kShotsFolder);
      }
    }
    host.OnPoll(kind);
  });

  try {
    shell.ShellMain();
  } catch (const rarido::platform::ProgramEnd& end) {
    if (script) host.OfferDownloads(kShotsFolder);
    host.Present();
    rarido::host::ReportProgramEnd(end.what(), end.Status());
    return end.Status();
  }
  host.Present();
  rarido::host::ReportProgramEnd("", 0);
  return 0;
}

}  // namespace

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
