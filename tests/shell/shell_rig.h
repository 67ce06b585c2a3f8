#pragma once
// The shell on a headless test machine: a temporary drive with small files
// made here (gfx.ini, a hand-made shell font, a palette, SEARCH.BAT with an
// indexer, the downloader stub), the text log as printed, pixel reads of the
// 8-bit screen and scripted desktop input.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "library/library.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "shell/shell.h"
#include "tests/support/http_server.h"
#include "tests/support/test_machine.h"

namespace shell_testing {

// The routes of a test web server that serves the internet test's document
// with the given body.
inline std::map<std::string, testing_support::HttpResponse> InetDocument(const std::string& body) {
  testing_support::HttpResponse response;
  response.body = body;
  return {{"/dorn/inet.txt", response}};
}

// One print call on the text screen.
struct LogLine {
  std::string text;
  int colour = 0;
  bool operator==(const LogLine&) const = default;
};
std::string Describe(const std::vector<LogLine>& log);
void PrintTo(const LogLine& line, std::ostream* out);

// The test font. Glyph 0 (the blank, used by codes below 32) has 2 columns
// with a single inked pixel at its top left and one at its bottom right; the
// glyph of code 127 has no columns; the glyph of code 255 has 16 columns with
// every bit set, bits 13 to 15 included; every other glyph g is a solid block
// of 1 + g % 5 columns.
std::vector<std::vector<int16_t>> TestGlyphs();
// The font file for glyphs of (column words) each, little-endian.
std::string FontFile(const std::vector<std::vector<int16_t>>& glyphs);
inline constexpr int16_t kSolidColumn = 0x1FFF;

// A palette file: entry i is (i % 64, (i / 4) % 64, 63 - i % 64, 0).
std::string TestPaletteFile();

// gfx.ini from (key, value) lines with DOS line ends.
std::string IniFile(const std::vector<std::string>& lines);

// A GIF87a picture of one colour index, with a global colour table.
std::string SolidGif(int width, int height, uint8_t colour);

// The boot pictures the rig writes into system/gfx: each a 2 x 2 GIF of its
// own colour.
struct BootPicture {
  const char* file;
  uint8_t colour;
};
inline constexpr BootPicture kBootPictures[] = {
    {"boot.gif", 101},   {"config.gif", 102}, {"display.gif", 103}, {"mouse.gif", 104},
    {"access.gif", 105}, {"apps.gif", 106},   {"desktop.gif", 107}};

struct RigOptions {
  std::string commandTail;
  std::string internetHost = "localhost:8080";
  // gfx.ini: 640 x 480, bgcolour 3, menucolour 7, theme macos.
  std::string gfxIni = IniFile(
      {"bgcolour", "3", "menucolour", "7", "screenresx", "640", "screenresy", "480", "theme", "macos"});
  std::optional<std::string> font = FontFile(TestGlyphs());
  // What the indexer writes into index.dat for EXE and for APP; nullopt
  // writes no file.
  std::optional<std::string> exeIndex = std::string("edit.exe\r\npaint.exe\r\n");
  std::optional<std::string> appIndex = std::string("notes\r\n");
  // Replaces the downloader by one that writes this into out.dat; nullopt
  // keeps the machine's own downloader, with the native hosts' transport.
  std::optional<std::string> fakeDownload = std::string("/dorn/inet.txt\r\n");
};

class ShellRig {
 public:
  explicit ShellRig(RigOptions options = {});
  ~ShellRig();

  testing_support::TemporaryDrive drive;
  std::unique_ptr<rarido::platform::Machine> machine;
  std::unique_ptr<rarido::Library> lib;
  std::unique_ptr<tarn::Shell> shell;
  std::vector<LogLine> log;
  // Arguments the indexer and the fake downloader were started with.
  std::vector<std::string> indexerArguments;
  std::vector<std::string> downloaderArguments;

  // Runs fn and returns the ProgramEnd it ends with (nullopt when it returns).
  struct Ending {
    std::string message;
    int status = 0;
  };
  std::optional<Ending> RunUntilEnd(const std::function<void()>& fn);

  // A VESA 640 x 480 x 8 screen filled with colour, the test font loaded and
  // the settings of RigOptions' defaults, without running the boot.
  void PrepareScreen(uint8_t colour, int16_t mode = 0x101);
  // The pixel index on the 8-bit screen (reads video memory directly).
  int Pixel(int x, int y) const;
  rarido::platform::Frame Snapshot() const;

 private:
  RigOptions options_;
};

// Desktop input by pass of the desktop loop: a pass is one mouse poll and one
// key read. Step k sets the mouse for pass k and pushes its key before pass
// k's read; check runs at pass k + 1's key read: after pass k's drag step
// and pass k + 1's mouse poll, so MouseButtons, MouseX and MouseY are pass
// k + 1's. After the last step, Escape is pushed.
struct InputStep {
  uint16_t buttons = 0;
  int x = 0;
  int y = 0;
  std::string key;  // a name for rarido::platform::KeyByName, or ""
  std::function<void()> check;
};
void ScriptDesktop(rarido::platform::Machine& machine, std::vector<InputStep> steps);

}  // namespace shell_testing
