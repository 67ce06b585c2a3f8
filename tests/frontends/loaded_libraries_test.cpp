// Which shared libraries a run maps, as the dynamic loader reports them
// (LD_DEBUG=files lists every library it maps, at the start and by dlopen):
// SDL2 and what it brings only with a window, libcurl only for a download.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/support/http_server.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::ShellQuote;

// The libraries of a window or of sound, and libcurl, by their file names.
const std::regex kWindowLibrary(
    "^lib(SDL2|X11|Xext|Xcursor|Xi|Xrandr|Xss|xcb|wayland|decor|xkbcommon|"
    "pulse|asound|pipewire|sndio|jack)");
const std::regex kCurlLibrary("^libcurl");

// The file names of the libraries the loader mapped for the command.
std::set<std::string> MappedLibraries(const std::string& output) {
  std::set<std::string> names;
  static const std::regex kFileLine(R"(file=([^ \t]+) +\[)");
  for (std::sregex_iterator match(output.begin(), output.end(), kFileLine), end; match != end; ++match)
    names.insert(fs::path((*match)[1].str()).filename().string());
  return names;
}

bool AnyMatches(const std::set<std::string>& names, const std::regex& pattern) {
  for (const std::string& name : names)
    if (std::regex_search(name, pattern)) return true;
  return false;
}

TEST(LoadedLibraries, AWindowLoadsSdl2AndADownloadLibcurlAndNothingElseDoes) {
  testing_support::TemporaryDrive work;
  fs::copy(TARN_BUILT_DRIVE, work.Root() / "c", fs::copy_options::recursive);
  work.WriteFile("end.txt", "wait 20\n");
  const std::string drive = " --drive " + ShellQuote((work.Root() / "c").string());
  const std::string shots = " --shots " + ShellQuote(work.Root().string());
  const std::string tarn = std::string(TARN_EXECUTABLE) + drive + shots;
  // The internet test's host: nothing listens on port 9, the server answers.
  const std::string refused = tarn + " --internet-host 127.0.0.1:9";
  testing_support::LoopbackHttpServer server({{"/dorn/inet.txt", {200, "/dorn/inet.txt", {}, false}}});
  const std::string answered = tarn + " --internet-host " + server.HostAndPort();
  const struct {
    const char* name;
    std::string command;
    bool window;
    bool curl;
  } cases[] = {
      {"a headless boot without the internet test", refused + " --headless -- -DOS", false, false},
      {"a headless boot whose test host refuses the connection", refused + " --headless", false, false},
      {"a headless boot with the internet test's download", answered + " --headless", false, true},
      {"tarn --help", std::string(TARN_EXECUTABLE) + " --help", false, false},
      {"the picture tool", std::string(RARIDO_EXECUTABLE) + " info system/gfx/config.gif" + drive, false,
       false},
      {"a window under Xvfb",
       "xvfb-run -a -s '-screen 0 1024x768x24' " + refused + " --window --script " +
           ShellQuote((work.Root() / "end.txt").string()) + " -- -DOS",
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = RunCommand("LD_DEBUG=files ASAN_OPTIONS=detect_leaks=0 " + c.command);
    ASSERT_EQ(result.status, 0) << result.output;
    const std::set<std::string> mapped = MappedLibraries(result.output);
    ASSERT_TRUE(mapped.count("libc.so.6")) << "the loader reported nothing:\n" << result.output;
    std::string list;
    for (const std::string& name : mapped) list += name + "\n";
    EXPECT_EQ(AnyMatches(mapped, kWindowLibrary), c.window) << list;
    EXPECT_EQ(AnyMatches(mapped, kCurlLibrary), c.curl) << list;
  }
}

}  // namespace
