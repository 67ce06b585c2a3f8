#include "tests/shell/shell_rig.h"

#include <sstream>
#include <stdexcept>

#include "frontends/host/curl_downloader.h"
#include "library/device/device.h"
#include "platform/command_interpreter.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "platform/video.h"

namespace shell_testing {

std::string Describe(const std::vector<LogLine>& log) {
  std::ostringstream out;
  for (const LogLine& line : log) out << "[" << line.colour << "] \"" << line.text << "\"\n";
  return out.str();
}

void PrintTo(const LogLine& line, std::ostream* out) {
  *out << "[" << line.colour << "] \"" << line.text << "\"";
}

// Column counts run 1 to 5 in turn, so neighbouring glyphs differ in width and a wrong index shows
// up in the advance. 'A' is glyph 33 and gets 1 + 33 % 5 = 4 columns.
std::vector<std::vector<int16_t>> TestGlyphs() {
  std::vector<std::vector<int16_t>> glyphs(tarn::kShellGlyphCount);
  for (int g = 0; g < tarn::kShellGlyphCount; ++g) glyphs[g].assign(1 + g % 5, kSolidColumn);
  glyphs[0] = {0x1000, 0x0001};
  glyphs[127 - 32] = {};
  // All 16 bits are set, three more than a glyph has rows, to show whether the extra bits are
  // ignored.
  glyphs[255 - 32].assign(16, static_cast<int16_t>(0xFFFF));
  return glyphs;
}

// For each glyph a column count and then its columns, as 16-bit words with the low byte first. The
// counts are not checked, so tests can also make files that the loader must refuse.
std::string FontFile(const std::vector<std::vector<int16_t>>& glyphs) {
  std::string bytes;
  auto word = [&](int value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
  };
  for (const auto& columns : glyphs) {
    word(static_cast<int>(columns.size()));
    for (int16_t column : columns) word(column);
  }
  return bytes;
}

// No two entries are equal: red repeats after 64 entries, but green has moved on by 16 by then.
// Entry 70, for example, is 6, 17, 57.
std::string TestPaletteFile() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i % 64);
    bytes += static_cast<char>((i / 4) % 64);
    bytes += static_cast<char>(63 - i % 64);
    bytes += '\0';
  }
  return bytes;
}

std::string IniFile(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A one-colour picture whose pixels all hold the given palette index, in the colours of the test
// palette.
std::string SolidGif(int width, int height, uint8_t colour) {
  std::string gif = "GIF87a";
  auto word = [&](int value) {
    gif += static_cast<char>(value & 0xFF);
    gif += static_cast<char>((value >> 8) & 0xFF);
  };
  word(width);
  word(height);
  gif += static_cast<char>(0xF7);  // global table of 256 entries, 8-bit colour
  gif += '\0';                     // background index
  gif += '\0';                     // aspect
  const std::string palette = TestPaletteFile();
  for (int i = 0; i < 256; ++i) {
    // The palette has 6-bit components and GIF has 8-bit ones, so 63 becomes 252.
    for (int c = 0; c < 3; ++c) gif += static_cast<char>(static_cast<uint8_t>(palette[i * 4 + c]) * 4);
  }
  gif += ',';
  word(0);
  word(0);
  word(width);
  word(height);
  gif += '\0';    // no local table, not interlaced
  gif += '\x08';  // minimum code size

  // Every pixel as a literal 9-bit code; a clear code every 200 codes keeps
  // the code width at 9 bits.
  std::string data;
  uint32_t bitBuffer = 0;
  int bitCount = 0;
  auto code = [&](int value) {
    // Codes are packed from the lowest bit up. The first clear code, 256, gives a byte of 0 and
    // leaves a single 1 bit for the next byte.
    bitBuffer |= static_cast<uint32_t>(value) << bitCount;
    bitCount += 9;
    while (bitCount >= 8) {
      data += static_cast<char>(bitBuffer & 0xFF);
      bitBuffer >>= 8;
      bitCount -= 8;
    }
  };
  constexpr int kClear = 256;
  constexpr int kEnd = 257;
  code(kClear);
  for (int i = 0; i < width * height; ++i) {
    // A decoder adds a table entry per code from 258 on and widens its codes at 512; 200 pixels
    // after a clear stay well below that.
    if (i > 0 && i % 200 == 0) code(kClear);
    code(colour);
  }
  code(kEnd);
  // The last bits go out in a byte padded with zeros. A 2 by 2 picture has 6 codes, 54 bits, and
  // so 7 bytes.
  if (bitCount > 0) data += static_cast<char>(bitBuffer & 0xFF);
  // The length of a block is a single byte, which limits it to 255. A block of length 0 ends the
  // data.
  for (size_t at = 0; at < data.size(); at += 255) {
    const std::string block = data.substr(at, 255);
    gif += static_cast<char>(block.size());
    gif += block;
  }
  gif += '\0';
  gif += ';';
  return gif;
}

namespace {

// Writes through the machine's own drive, as a program running on it would.
void WriteDosFile(rarido::platform::Machine& machine, const std::string& name, const std::string& bytes) {
  auto file = machine.drive().OpenOutput(name, false);
  file->WriteAt(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  file->Close();
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

// The drive is filled before the machine starts. The callbacks keep a pointer to this rig, so it
// must stay at its address while the machine lives.
ShellRig::ShellRig(RigOptions options) : options_(std::move(options)) {
  drive.WriteFile("system/ini/gfx.ini", options_.gfxIni);
  if (options_.font) drive.WriteFile("system/sserif.fon", *options_.font);
  drive.WriteFile("system/palette.pal", TestPaletteFile());
  for (const BootPicture& picture : kBootPictures) {
    drive.WriteFile(std::string("system/gfx/") + picture.file, SolidGif(2, 2, picture.colour));
  }
  // The batch file passes its argument to indexer.exe, whose text names the builtin registered
  // below.
  drive.WriteFile("system/SEARCH.BAT", "@echo off\r\nindexer.exe %1\r\n");
  drive.WriteFile("system/indexer.exe", "builtin testindexer\r\n");
  drive.WriteFile("system/internet/getnet.exe", "builtin getnet\r\n");

  rarido::platform::MachineSettings settings = testing_support::TestSettings(drive.Root());
  settings.commandTail = options_.commandTail;
  settings.internetHost = options_.internetHost;
  settings.download = rarido::host::CurlFetch;
  machine = std::make_unique<rarido::platform::Machine>(settings);
  machine->text().SetMirror([this](const std::string& text, uint8_t colour, bool lineBreak) {
    // Text is logged only when its line is finished; pieces without a line break are left out.
    if (lineBreak) log.push_back({text, colour});
  });
  machine->commands().RegisterBuiltin(
      "testindexer", [this](rarido::platform::Machine& m, const std::vector<std::string>& arguments) {
        const std::string argument = arguments.empty() ? "" : arguments[0];
        indexerArguments.push_back(argument);
        // Case does not matter, and an argument other than EXE, even an empty one, selects the APP
        // index. Without content no index.dat is written, though the call is still recorded.
        const auto& content = Upper(argument) == "EXE" ? options_.exeIndex : options_.appIndex;
        if (content) WriteDosFile(m, "index.dat", *content);
        return 0;
      });
  // Without a fake download the name getnet is not registered here.
  if (options_.fakeDownload) {
    machine->commands().RegisterBuiltin(
        "getnet", [this](rarido::platform::Machine& m, const std::vector<std::string>& arguments) {
          downloaderArguments.push_back(arguments.empty() ? "" : arguments[0]);
          WriteDosFile(m, "out.dat", *options_.fakeDownload);
          return 0;
        });
  }
  lib = std::make_unique<rarido::Library>(*machine);
  shell = std::make_unique<tarn::Shell>(*lib);
}

// Removes the hook before the members go, as it may refer to objects of the test.
ShellRig::~ShellRig() { machine->SetPollHook(nullptr); }

// Gives the message and status of a program end, or nothing if fn simply returns. Other exceptions
// pass through to the test.
std::optional<ShellRig::Ending> ShellRig::RunUntilEnd(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const rarido::platform::ProgramEnd& end) {
    return Ending{end.what(), end.Status()};
  }
  return std::nullopt;
}

// The mode comes first, because the fill and the settings take the screen size from it. The corner
// is at size less 1 since the box includes it.
void ShellRig::PrepareScreen(uint8_t colour, int16_t mode) {
  rarido::SetGraphicsMode(*lib, mode);
  rarido::DrawLine(*lib, 0, 0, static_cast<int16_t>(lib->gs.screenWidth - 1),
                   static_cast<int16_t>(lib->gs.screenHeight - 1), colour, "BF");
  if (!shell->LoadShellFontTable(FontFile(TestGlyphs()))) throw std::logic_error("the test font is invalid");
  shell->settings = {3, 7, lib->gs.screenWidth, lib->gs.screenHeight, "macos"};
}

int ShellRig::Pixel(int x, int y) const {
  auto& video = machine->video();
  if (video.BitsPerPixel() != 8) throw std::logic_error("Pixel reads the 8-bit screen only");
  // Starts at the displayed page, one byte per pixel. The position is not checked: on a screen 640
  // wide, x = 640 reads the first pixel of the next row.
  const size_t offset = video.DisplayStart() + static_cast<size_t>(y) * video.Width() + x;
  return video.VideoMemory()[offset];
}

rarido::platform::Frame ShellRig::Snapshot() const { return machine->video().RenderVisiblePage(); }

// Plays one step per keyboard poll, which counts as one pass of the desktop loop, and then sends
// Escape. It replaces any poll hook set before.
void ScriptDesktop(rarido::platform::Machine& machine, std::vector<InputStep> steps) {
  rarido::platform::Machine* target = &machine;
  auto setMouse = [target](const InputStep& step) {
    auto& mouse = target->mouse();
    mouse.MoveTo(step.x, step.y);
    for (auto button : {rarido::platform::MouseButton::Left, rarido::platform::MouseButton::Right,
                        rarido::platform::MouseButton::Middle}) {
      // Buttons missing from the mask are released, so a step states the full mouse state and a
      // held button must be repeated.
      if (step.buttons & static_cast<uint16_t>(button)) {
        mouse.Press(button);
      } else {
        mouse.Release(button);
      }
    }
  };
  // The first mouse state is in place before the loop starts; later ones are set during the pass
  // before their step.
  if (!steps.empty()) setMouse(steps[0]);
  // Shared, so that copies of the hook go on with the same count.
  auto pass = std::make_shared<size_t>(0);
  machine.SetPollHook([target, steps = std::move(steps), pass, setMouse](rarido::platform::PollKind kind) {
    if (kind != rarido::platform::PollKind::Keyboard) return;
    const size_t k = (*pass)++;
    // A step is checked at the next poll, once the desktop has had a pass to act on it. The last
    // check therefore runs just before Escape is pushed.
    if (k > 0 && k - 1 < steps.size() && steps[k - 1].check) steps[k - 1].check();
    if (k >= steps.size()) {
      // Escape is sent up to three times. With 2 steps that is on passes 2, 3 and 4, and pass 5
      // throws instead of looping forever.
      if (k > steps.size() + 2) throw std::runtime_error("the desktop loop did not end on Escape");
      target->keyboard().Push(*rarido::platform::KeyByName("Escape"));
      return;
    }
    if (!steps[k].key.empty()) {
      const auto key = rarido::platform::KeyByName(steps[k].key);
      if (!key) throw std::logic_error("unknown key name " + steps[k].key);
      target->keyboard().Push(*key);
    }
    if (k + 1 < steps.size()) setMouse(steps[k + 1]);
  });
}

}  // namespace shell_testing
