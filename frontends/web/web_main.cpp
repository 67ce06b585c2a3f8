// tarn in the browser: boots the shell in the page's run (page_run.h), on
// the drive the page put in /drive. The page passes its query option
// --theme NAME as an argument: the theme gfx.ini names.

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/host/input_script.h"
#include "frontends/web/page_run.h"
#include "frontends/web/web_host.h"
#include "library/library.h"
#include "platform/ascii_case.h"
#include "shell/shell.h"

namespace {

constexpr const char* kSettingsFile = "/drive/system/ini/gfx.ini";

struct PageOptions {
  std::optional<std::string> theme;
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

int Run(const PageOptions& options) {
  if (options.theme) SetTheme(*options.theme);
  return rarido::host::RunInPage({}, [](rarido::platform::Machine& machine) {
    rarido::Library library(machine);
    tarn::Shell shell(library);
    shell.ShellMain();
  });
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
