// The boot sequence: the coloured text-mode boot log while the shell reads
// gfx.ini, loads its font, builds the program index through SEARCH.BAT and
// tests the internet connection through getnet.exe; then the boot screen.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "shell/shell.h"

namespace tarn {

namespace {

constexpr int kReleaseNumber = 3;

constexpr uint8_t kGreen = 2;
constexpr uint8_t kRed = 4;
constexpr uint8_t kLightGrey = 7;
constexpr uint8_t kBrightWhite = 15;

constexpr const char* kSettingsFile = "system\\ini\\gfx.ini";
constexpr const char* kFontFile = "system/sserif.fon";
// Serves twice: as the path asked of the configured host, and as the text that the first field of
// the fetched document must equal for the test to pass.
constexpr const char* kInternetDocument = "/dorn/inet.txt";

// The largest font file that is read: 224 glyphs of a count and 16 columns.
constexpr int64_t kFontFileMaxBytes = kShellGlyphCount * (kShellGlyphMaxColumns + 1) * 2;

// A host name with an optional port; anything else would change what the
// downloader's command line does.
bool IsPlainHost(const std::string& host) {
  // std::all_of is true for an empty range, so an empty host has to be refused here.
  if (host.empty()) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

// Polls the tick count in a busy loop until n ticks have passed; zero or a negative n returns at
// once, which also keeps the cast to unsigned below from turning a negative n into a huge wait.
void Shell::WaitTicks(int16_t n) {
  if (n <= 0) return;
  const uint32_t start = machine.ReadTicks();
  // The count wraps at midnight.
  auto elapsed = [&] {
    // Adding a whole day first keeps the unsigned difference from going below zero. With a start 5
    // ticks before midnight and a count now at 3, the result is 8.
    return (machine.ReadTicks() + rarido::platform::kTicksPerDay - start) % rarido::platform::kTicksPerDay;
  };
  while (elapsed() < static_cast<uint32_t>(n)) {
  }
}

// Both phases run under one handler, so a DosError from either one ends the program with the
// error's own text and status.
void Shell::BootSequence() {
  try {
    BootTextPhase();
    ShowBootScreen();
  } catch (const rarido::platform::DosError& error) {
    // The standard report of a file error that nothing handles.
    machine.text().Print(error.what());
    machine.EndProgram(error.what(), error.Status());
  }
}

void Shell::BootTextPhase() {
  auto& text = machine.text();
  text.Clear();
  text.Print("Welcome to Tarn 2.0 " + StandardNumber(kReleaseNumber, true));
  WaitTicks(38);

  text.SetColour(kBrightWhite);
  text.Print("");
  text.Print("Text boot sequence started at " + machine.TimeOfDay());

  // The tail without its leading blanks, trailing blanks kept.
  const std::string& tail = machine.CommandTail();
  // An empty or all-blank tail gives npos, which std::min brings down to the size so that substr
  // yields an empty string instead of throwing. "  -dos" starts at 2 and matches in any case,
  // while "-dos " keeps its blank and does not.
  const size_t start = std::min(tail.find_first_not_of(' '), tail.size());
  if (rarido::platform::AsciiUpper(tail.substr(start)) == "-DOS") DosMode = 1;

  text.Print("");
  text.Print("Reading gfx.ini");
  ReadDisplaySettings();

  text.SetColour(kBrightWhite);
  text.Print("");
  text.Print("System Font");
  LoadSystemFont();

  text.SetColour(kBrightWhite);
  text.Print("");
  text.Print("Scanning for hardware changes");
  text.SetColour(kGreen);
  text.Print("  ok");

  text.SetColour(kBrightWhite);
  text.Print("");
  text.Print("Building file index");
  BuildFileIndex();

  text.SetColour(kBrightWhite);
  text.Print("");
  text.Print("Testing internet configuration");
  if (DosMode == 1) {
    text.SetColour(kRed);
    text.Print(" disabled in DOS mode");
  } else if (InternetTest() == 1) {
    text.SetColour(kGreen);
    text.Print("  ok");
  } else {
    text.SetColour(kRed);
    text.Print("  error");
    // The callback is optional, and calling an empty std::function would throw. It is also told
    // the address when InternetTest refused the host before any download.
    if (internetTestFailed)
      internetTestFailed("http://" + machine.Settings().internetHost + kInternetDocument);
  }

  text.SetColour(kBrightWhite);
  text.Print("");
  // StandardNumber puts a blank in the sign position, so the literals carry none before the
  // numbers: 640 and 480 print as "to 640 x 480".
  text.Print("Switching screen mode to" + StandardNumber(settings.screenresx, false) + " x" +
             StandardNumber(settings.screenresy, false));
  text.Print("Loading palette");
  text.Print("");
  text.Print("Text boot sequence finished");
  WaitTicks(19);
}

// Reads pairs of key and value until the file ends. The keys may come in any order, and a repeated
// key overwrites the earlier value.
void Shell::ReadDisplaySettings() {
  auto& text = machine.text();
  auto file = machine.drive().OpenInput(kSettingsFile);
  // A number value goes into a 16-bit integer; one that does not fit cannot
  // be stored and ends the boot with the standard report.
  auto readNumber = [&]() -> int16_t {
    const double value = std::nearbyint(file->ReadNumberField());
    // The test is negated so that a NaN, which fails every comparison, also counts as overflow.
    // Rounding comes first: 32767.4 becomes 32767 and is accepted.
    if (!(value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max())) {
      text.Print("Overflow");
      machine.EndProgram("Overflow", 1);
    }
    return static_cast<int16_t>(value);
  };
  do {
    const std::string key = file->ReadTextField();
    bool known = true;
    if (key == "bgcolour") {
      settings.bgcolour = readNumber();
    } else if (key == "menucolour") {
      settings.menucolour = readNumber();
    } else if (key == "screenresx") {
      settings.screenresx = readNumber();
    } else if (key == "screenresy") {
      settings.screenresy = readNumber();
    } else if (key == "theme") {
      settings.theme = file->ReadTextField();
    } else {
      // The value of an unknown key is still consumed, or the next pass would take it for a key.
      file->ReadNumberField();
      known = false;
    }
    text.SetColour(known ? kGreen : kRed);
    text.Print("  " + key + (known ? " ok" : " error"));
  } while (!file->AtEnd());
  file->Close();
}

void Shell::LoadSystemFont() {
  auto file = rarido::OpenPresentFile(lib, kFontFile);
  // EndWithFontError never returns, so file is not null from here on.
  if (!file) EndWithFontError();
  // The cap is 224 * 17 * 2 = 7616 bytes, the most that LoadShellFontTable can use; whatever
  // follows in a longer file is ignored.
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min(file->Length(), kFontFileMaxBytes)));
  const size_t got = file->ReadAt(0, bytes);
  file->Close();
  // Only the bytes really read are passed on, so a short read shows up as missing data and is
  // refused rather than padded with zeros.
  if (!LoadShellFontTable(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got)))) {
    EndWithFontError();
  }
  machine.text().SetColour(kGreen);
  machine.text().Print("  ok");
}

// A missing font and an invalid one both end here, with the same message and status 1.
void Shell::EndWithFontError() {
  auto& text = machine.text();
  text.SetColour(kRed);
  text.Print("  error");
  text.SetColour(kLightGrey);
  text.Print("   the font file specified in system.ini cannot be found.");
  text.Print("   check to see if the file exists before downloading a new file.");
  machine.EndProgram("the font file specified in system.ini cannot be found.", 1);
}

// Counts the fields of index.dat, not its lines; the texts themselves are dropped.
int16_t Shell::CountIndexEntries() {
  auto file = machine.drive().OpenInput("index.dat");
  int16_t count = 0;
  while (!file->AtEnd()) {
    file->ReadTextField();
    // The count is a 16-bit number: it stops at its largest value.
    if (count < std::numeric_limits<int16_t>::max()) ++count;
  }
  file->Close();
  return count;
}

void Shell::BuildFileIndex() {
  auto& text = machine.text();
  machine.RunCommand("cd system");
  // /WAIT holds the command until the batch file has ended, so that index.dat is not counted while
  // the search still runs.
  machine.RunCommand(DosMode == 1 ? "SEARCH.BAT EXE" : "start /MIN /WAIT search.bat exe");
  int16_t count = CountIndexEntries();
  text.SetColour(kGreen);
  text.Print(" " + StandardNumber(count, false) + " EXEs indexed");
  // The old index is deleted first because ren does not replace an existing file. The rename also
  // frees the name index.dat for the second search, so the count must be taken before it.
  machine.RunCommand("if exist idexe.dat del idexe.dat");
  machine.RunCommand("ren index.dat idexe.dat");

  machine.RunCommand(DosMode == 1 ? "SEARCH.BAT APP" : "start /MIN /WAIT search.bat app");
  count = CountIndexEntries();
  text.SetColour(kGreen);
  text.Print(" " + StandardNumber(count, false) + " APPs indexed");
  machine.RunCommand("if exist idapp.dat del idapp.dat");
  machine.RunCommand("ren index.dat idapp.dat");
  // Goes back to the starting directory, which later relative paths such as "system/sserif.fon"
  // are written for.
  machine.RunCommand("cd ..");
}

int16_t Shell::InternetTest() {
  const std::string& host = machine.Settings().internetHost;
  // A refused host returns before the first cd, so the current directory is left as it was.
  if (!IsPlainHost(host)) return 0;
  machine.RunCommand("cd system");
  machine.RunCommand("cd internet");
  machine.RunCommand("getnet.exe http://" + host + kInternetDocument);
  auto file = machine.drive().OpenInput("out.dat");
  // A failed download leaves out.dat empty; the field then stays empty, cannot equal the
  // document's path, and the result is 0.
  const std::string field = file->AtEnd() ? std::string() : file->ReadTextField();
  file->Close();
  // One step up for each cd above, taken before the result is returned, so success and failure
  // leave the same directory.
  machine.RunCommand("cd ..");
  machine.RunCommand("cd ..");
  return field == kInternetDocument ? 1 : 0;
}

}  // namespace tarn
