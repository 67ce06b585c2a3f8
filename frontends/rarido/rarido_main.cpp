// rarido: the library as a tool. Shows and converts picture files, answers
// picture information, and runs the procedure console. Commands that write
// to the drive (convert, run) hold its lock while they run; SIGINT and
// SIGTERM end a command between writes with status 128 + signal.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/host/golden_options.h"
#include "frontends/host/golden_shots.h"
#include "frontends/host/machine_options.h"
#include "frontends/host/session.h"
#include "frontends/rarido/console.h"
#include "library/device/device.h"
#include "library/images/images.h"
#include "library/library.h"
#include "platform/ascii_case.h"
#include "platform/atomic_write.h"
#include "platform/dos_files.h"
#include "platform/drive_lock.h"
#include "platform/end_signals.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "rarido/version.h"

namespace {

namespace fs = std::filesystem;
using rarido::host::UsageError;

constexpr const char* kUsage =
    "usage: rarido show FILE... [--mode M] [--at X Y] [--png OUT]\n"
    "       rarido info FILE\n"
    "       rarido convert IN OUT        OUT ends in .png, .bmp or .qbp\n"
    "       rarido run SCRIPT [--capture FILE.gif] [--expect DIR [screen test options]] [--speed "
    "real|N|max]\n"
    "                                    the procedure console\n"
    "       rarido --version\n"
    "machine options, before or after the command: --drive DIR (default: the current\n"
    "                 folder), --drive-space MB, --vesa-granularity KB, --no-vesa,\n"
    "                 --video-memory KB, --log off|plain|ansi\n"
    "Picture files are DOS paths on the drive; PNG files are host paths.\n"
    "screen test options of run:\n";

int ParseMode(const std::string& text) {
  const std::optional<long> mode = rarido::host::ParseConsoleInteger(text);
  if (!mode || *mode < 0 || *mode > 0x7FFF) {
    throw UsageError("--mode needs a mode number in decimal or &H hex, not \"" + text + "\"");
  }
  return static_cast<int>(*mode);
}

fs::path DriveFolder(const rarido::host::MachineOptions& options) {
  return options.drive ? fs::path(*options.drive) : fs::current_path();
}

// How long a command that writes waits for another tarn or rarido to let go
// of the drive.
constexpr std::chrono::seconds kDriveLockWait{5};

// The drive's lock for a command that writes to it; the leftovers of saves
// that a kill cut short are removed once the lock is held.
std::unique_ptr<rarido::platform::DriveLock> LockDrive(const rarido::host::MachineOptions& options) {
  const fs::path drive = DriveFolder(options);
  if (!fs::is_directory(drive)) return nullptr;  // the Tool reports it
  auto lock = std::make_unique<rarido::platform::DriveLock>(drive, kDriveLockWait);
  rarido::platform::RemoveLeftoverSaves(drive);
  return lock;
}

struct Tool {
  explicit Tool(const rarido::host::MachineOptions& options) : machine(Settings(options)), library(machine) {
    rarido::host::MirrorTextScreen(machine, rarido::host::ResolveLogMode(options));
  }

  static rarido::platform::MachineSettings Settings(const rarido::host::MachineOptions& options) {
    rarido::platform::MachineSettings settings;
    settings.driveRoot = DriveFolder(options);
    if (!fs::is_directory(settings.driveRoot)) {
      throw UsageError("the drive folder " + settings.driveRoot.string() + " does not exist");
    }
    settings.video = options.video;
    settings.driveCapacity = options.driveCapacity;
    settings.internetHost = rarido::host::InternetHost(options);
    return settings;
  }

  rarido::platform::Machine machine;
  rarido::Library library;
};

// The visible page, cut to the rectangle (0, 0)-(width - 1, height - 1).
rarido::platform::Frame Crop(const rarido::platform::Frame& frame, int width, int height) {
  rarido::platform::Frame out = frame;
  out.width = std::clamp(width, 1, frame.width);
  out.height = std::clamp(height, 1, frame.height);
  const int channels = frame.paletted ? 1 : 3;
  std::vector<uint8_t>& cropped = frame.paletted ? out.indices : out.rgb;
  const std::vector<uint8_t>& full = frame.paletted ? frame.indices : frame.rgb;
  cropped.assign(static_cast<size_t>(out.width) * out.height * channels, 0);
  for (int y = 0; y < out.height; ++y) {
    std::copy_n(full.begin() + static_cast<std::ptrdiff_t>(y) * frame.width * channels, out.width * channels,
                cropped.begin() + static_cast<std::ptrdiff_t>(y) * out.width * channels);
  }
  return out;
}

// Prints "FILE: what" on standard error.
void Report(const std::string& file, const std::string& what) { std::cerr << file << ": " << what << '\n'; }

// Checks a picture of the drive (at (x, y) on the screen once a mode is set)
// and prints why the reader would not draw it as it is, if it would not.
std::optional<rarido::PictureCheck> CheckedPicture(Tool& tool, const std::string& file, int x = 0,
                                                   int y = 0) {
  rarido::PictureCheck check =
      rarido::CheckPicture(tool.library, static_cast<int16_t>(x), static_cast<int16_t>(y), file);
  if (!check.drawable) {
    Report(file, check.reason);
    return std::nullopt;
  }
  return check;
}

void ReportWarnings(const std::string& file, const rarido::PictureCheck& check) {
  for (const std::string& warning : check.warnings) Report(file, "warning: " + warning);
}

// A file of the drive written by a library procedure, first under a
// temporary DOS name in the target's folder with the target's ending, so that
// a failure or a kill leaves the target as it was.
class DriveSave {
 public:
  template <typename Save>
  DriveSave(rarido::platform::DosDrive& drive, std::string target, Save save)
      : drive_(drive), target_(std::move(target)) {
    const size_t folderEnd = target_.find_last_of("/\\:");
    char name[16];
    // The temporary name of a save (IsLeftoverSaveName), told apart from the
    // drive's own by the target's ending.
    std::snprintf(name, sizeof name, "~SAV%04X", static_cast<unsigned>(::getpid()) & 0xFFFF);
    temporary_ = (folderEnd == std::string::npos ? "" : target_.substr(0, folderEnd + 1)) + name +
                 fs::path(target_).extension().string();
    try {
      save(temporary_);
      if (fs::file_size(drive_.HostPath(temporary_, true)) == 0)
        throw std::runtime_error("the writer wrote nothing");
    } catch (...) {
      Discard();
      throw;
    }
  }
  ~DriveSave() { Discard(); }
  DriveSave(const DriveSave&) = delete;
  DriveSave& operator=(const DriveSave&) = delete;

  // Puts the file in the target's place.
  void Commit() {
    fs::rename(drive_.HostPath(temporary_, true), drive_.HostPath(target_, false));
    temporary_.clear();
  }

 private:
  void Discard() {
    std::error_code ignored;
    if (!temporary_.empty() && drive_.Exists(temporary_))
      fs::remove(drive_.HostPath(temporary_, true), ignored);
    temporary_.clear();
  }

  rarido::platform::DosDrive& drive_;
  std::string target_;
  std::string temporary_;
};

// The palette file convert writes beside a QBP file.
std::string PaletteBeside(const std::string& qbp) { return qbp.substr(0, qbp.size() - 4) + ".pal"; }

// Draws a checked picture. A QBP file holds no palette: the palette that
// convert writes beside it (NAME.pal) is loaded first when it is there.
void DrawPicture(Tool& tool, const std::string& file, int x, int y) {
  const std::string extension = rarido::platform::AsciiLower(fs::path(file).extension().string());
  if (extension == ".qbp") {
    const std::string palette = PaletteBeside(file);
    if (tool.machine.drive().Exists(palette) && !tool.machine.drive().IsDirectory(palette)) {
      rarido::LoadPaletteFile(tool.library, palette);
      std::cout << file << ": its colours are taken from " << palette << '\n';
    }
  }
  rarido::LoadPicture(tool.library, static_cast<int16_t>(x), static_cast<int16_t>(y), file);
}

int Show(const std::vector<std::string>& arguments, const rarido::host::MachineOptions& machineOptions) {
  std::vector<std::string> files;
  int mode = 0x101, x = 0, y = 0;
  fs::path png = "show.png";
  for (size_t i = 0; i < arguments.size();) {
    if (arguments[i] == "--mode") {
      mode = ParseMode(rarido::host::OptionValue(arguments, i));
    } else if (arguments[i] == "--at") {
      if (i + 2 >= arguments.size()) throw UsageError("--at needs X and Y");
      x = rarido::host::IntegerValue("--at", arguments[i + 1], -32768, 32767);
      y = rarido::host::IntegerValue("--at", arguments[i + 2], -32768, 32767);
      i += 3;
    } else if (arguments[i] == "--png") {
      png = rarido::host::OptionValue(arguments, i);
    } else if (arguments[i].rfind("--", 0) == 0) {
      throw UsageError("unknown option \"" + arguments[i] + "\"");
    } else {
      files.push_back(arguments[i++]);
    }
  }
  if (files.empty()) throw UsageError("show needs at least one picture file");
  Tool tool(machineOptions);
  bool allDrawable = true;
  for (const std::string& file : files) allDrawable = CheckedPicture(tool, file).has_value() && allDrawable;
  if (!allDrawable) return 1;
  rarido::SetGraphicsMode(tool.library, static_cast<int16_t>(mode));
  // Checked again on the screen: its depth, and whether the pictures fit.
  std::vector<rarido::PictureCheck> checks;
  for (const std::string& file : files) {
    if (auto check = CheckedPicture(tool, file, x, y)) checks.push_back(*check);
  }
  if (checks.size() != files.size()) return 1;
  for (size_t k = 0; k < files.size(); ++k) {
    ReportWarnings(files[k], checks[k]);
    DrawPicture(tool, files[k], x, y);
  }
  rarido::platform::WritePng(tool.machine.video().RenderVisiblePage(), png);
  return 0;
}

// What PictureInfo's numbers -1 and -2 mean.
std::string InfoNumber(double number) {
  std::ostringstream text;
  text << number;
  if (number == -1) text << " (missing or empty file)";
  if (number == -2) text << " (not in this format)";
  return text.str();
}

int InfoCommand(const std::vector<std::string>& arguments,
                const rarido::host::MachineOptions& machineOptions) {
  if (arguments.size() != 1) throw UsageError("info needs one picture file");
  const std::string& file = arguments[0];
  Tool tool(machineOptions);
  // PictureInfo deletes an empty file it probes: a missing or empty file is
  // reported before it is asked.
  const rarido::PictureCheck check = rarido::CheckPicture(tool.library, file);
  if (!check.fileRead) {
    Report(file, check.reason);
    return 1;
  }
  for (const char* query : {"VERSION", "BPP", "XLEN", "YLEN"}) {
    // Values no query gives, to tell which result the query set.
    const std::string unsetText = "\x01";
    constexpr double kUnsetNumber = -32768.5;
    std::string text = unsetText;
    double number = kUnsetNumber;
    rarido::PictureInfo(tool.library, "PIC." + file, query, text, number);
    std::cout << query << '=';
    if (text != unsetText) {
      std::cout << rarido::host::Cp437ToUtf8(text);
    } else if (number != kUnsetNumber) {
      std::cout << InfoNumber(number);
    } else {
      std::cout << "(no answer: PictureInfo knows .QBP, .BMP, .GIF, .PCX and .ICO files)";
    }
    std::cout << '\n';
  }
  if (!check.drawable) {
    Report(file, check.reason);
    return 1;
  }
  ReportWarnings(file, check);
  return 0;
}

// The smallest VESA mode of the picture's depth class the picture fits in:
// 8 bits for paletted pictures, 15 or 16 bits for deeper ones.
int ModeFor(int width, int height, int bitsPerPixel) {
  struct Size {
    int width, height, mode8, mode15, mode16;
  };
  static constexpr Size kSizes[] = {{640, 400, 0x100, 0x110, 0x111},
                                    {640, 480, 0x101, 0x110, 0x111},
                                    {800, 600, 0x103, 0x113, 0x114},
                                    {1024, 768, 0x105, 0x116, 0x117}};
  const Size* fit = &kSizes[3];
  for (const Size& size : kSizes) {
    if (width <= size.width && height <= size.height) {
      fit = &size;
      break;
    }
  }
  if (bitsPerPixel == 15) return fit->mode15;
  return bitsPerPixel > 8 ? fit->mode16 : fit->mode8;
}

int Convert(const std::vector<std::string>& arguments, const rarido::host::MachineOptions& machineOptions) {
  if (arguments.size() != 2) throw UsageError("convert needs IN and OUT");
  const std::string& in = arguments[0];
  const std::string& out = arguments[1];
  const std::string extension = rarido::platform::AsciiLower(fs::path(out).extension().string());
  if (extension != ".png" && extension != ".bmp" && extension != ".qbp") {
    throw UsageError("OUT must end in .png, .bmp or .qbp");
  }
  const auto lock = LockDrive(machineOptions);
  Tool tool(machineOptions);
  const std::optional<rarido::PictureCheck> check = CheckedPicture(tool, in);
  if (!check) return 1;
  if (check->width <= 0 || check->height <= 0) {
    Report(in, "the file does not hold the picture's size, which convert needs (show draws it)");
    return 1;
  }
  if (extension == ".bmp" && check->bitsPerPixel > 8) {
    Report(out, "the BMP writer needs a 4- or 8-bit screen, and a " + std::to_string(check->bitsPerPixel) +
                    "-bit picture needs a 15- or 16-bit one; convert it to .png or .qbp");
    return 1;
  }
  rarido::SetGraphicsMode(tool.library,
                          static_cast<int16_t>(ModeFor(check->width, check->height, check->bitsPerPixel)));
  const std::optional<rarido::PictureCheck> onScreen = CheckedPicture(tool, in);
  if (!onScreen) return 1;
  ReportWarnings(in, *onScreen);
  DrawPicture(tool, in, 0, 0);
  const int shownWidth = std::min<int>(check->left + check->width, tool.library.gs.screenWidth);
  const int shownHeight = std::min<int>(check->top + check->height, tool.library.gs.screenHeight);
  if (extension == ".png") {
    rarido::platform::WritePng(Crop(tool.machine.video().RenderVisiblePage(), shownWidth, shownHeight), out);
    return 0;
  }
  DriveSave picture(tool.machine.drive(), out, [&](const std::string& name) {
    rarido::SavePicture(tool.library, 0, 0, static_cast<int16_t>(shownWidth - 1),
                        static_cast<int16_t>(shownHeight - 1), name);
  });
  if (extension == ".qbp" && tool.library.gs.bitsPerPixel <= 8) {
    // Both files are complete before either takes its place, the palette
    // first: a picture is never newer than a palette that is not its own.
    const std::string palette = PaletteBeside(out);
    DriveSave colours(tool.machine.drive(), palette,
                      [&](const std::string& name) { rarido::SavePaletteFile(tool.library, name); });
    colours.Commit();
    picture.Commit();
    std::cout << out << ": QBP holds no palette; its colours are in " << palette << '\n';
    return 0;
  }
  picture.Commit();
  return 0;
}

int RunConsole(const std::vector<std::string>& arguments,
               const rarido::host::MachineOptions& machineOptions) {
  std::optional<std::string> script;
  rarido::host::SessionOptions options;
  rarido::host::GoldenOptions goldenOptions;
  for (size_t i = 0; i < arguments.size();) {
    if (rarido::host::TakeGoldenOption(arguments, i, goldenOptions)) continue;
    if (arguments[i] == "--capture") {
      options.capture = rarido::host::OptionValue(arguments, i);
    } else if (arguments[i] == "--speed") {
      options.speed = rarido::host::ParseSessionSpeed(rarido::host::OptionValue(arguments, i));
    } else if (!script) {
      script = arguments[i++];
    } else {
      throw UsageError("run needs one script file");
    }
  }
  if (!script) throw UsageError("run needs one script file");
  rarido::host::CheckGoldenOptions(goldenOptions);
  const fs::path shots = fs::current_path();
  std::vector<rarido::host::NamedPath> paths{{"the script", *script}, {"the shots folder", shots}};
  if (options.capture) paths.emplace_back("--capture", *options.capture);
  if (goldenOptions.expect) paths.emplace_back("--expect", *goldenOptions.expect);
  if (goldenOptions.junit) paths.emplace_back("--junit", *goldenOptions.junit);
  if (goldenOptions.report) paths.emplace_back("--report", *goldenOptions.report);
  rarido::host::RefuseSamePaths(paths);
  const std::string text = rarido::host::ReadScriptFile(*script);
  std::unique_ptr<rarido::host::GoldenShots> golden;
  if (const auto settings = rarido::host::GoldenSettingsFor(goldenOptions, shots, fs::path(*script).stem())) {
    golden = std::make_unique<rarido::host::GoldenShots>(*settings, std::cerr);
  }
  rarido::platform::RemoveStrayTemporaries(shots);
  const auto lock = LockDrive(machineOptions);
  Tool tool(machineOptions);
  options.shots = shots;
  options.golden = golden.get();
  rarido::host::SessionHost console;
  rarido::host::Session session(tool.machine, options, console);
  rarido::host::ProcedureConsole procedures(tool.library, std::cout, session);
  bool scriptDone = false;
  const int status = session.Run([&] {
    procedures.RunScript(text);
    scriptDone = true;
  });
  if (scriptDone) {
    if (const auto warning = procedures.UnusedQueueWarning()) std::cerr << *warning << '\n';
  }
  return status;
}

// The command's status.
int RunCommand(const std::string& command, const std::vector<std::string>& rest,
               const rarido::host::MachineOptions& machineOptions) {
  if (command == "show") return Show(rest, machineOptions);
  if (command == "info") return InfoCommand(rest, machineOptions);
  if (command == "convert") return Convert(rest, machineOptions);
  if (command == "run") return RunConsole(rest, machineOptions);
  if (command == "--help" || command == "-h") {
    std::cout << kUsage << rarido::host::kGoldenOptionsUsage;
    return 0;
  }
  if (command == "--version") {
    std::cout << "rarido " << RARIDO_VERSION_STRING << " (the picture tool and procedure console of RARIDO "
              << RARIDO_VERSION_STRING << ")\n";
    return 0;
  }
  throw UsageError("unknown command \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  rarido::platform::CatchEndSignals();
  const std::vector<std::string> all(argv + 1, argv + argc);
  try {
    // Machine options may stand before and after the command word.
    rarido::host::MachineOptions machineOptions;
    std::optional<std::string> command;
    std::vector<std::string> rest;
    for (size_t i = 0; i < all.size();) {
      if (rarido::host::TakeMachineOption(all, i, machineOptions)) continue;
      if (command) {
        rest.push_back(all[i++]);
      } else {
        command = all[i++];
      }
    }
    if (!command) throw UsageError("no command given");
    return rarido::platform::StatusAfterSignals(RunCommand(*command, rest, machineOptions));
  } catch (const UsageError& error) {
    std::cerr << "rarido: " << error.what() << '\n' << kUsage << rarido::host::kGoldenOptionsUsage;
    return 2;
  } catch (const rarido::host::ScriptError& error) {
    std::cerr << error.what() << '\n';
    return 2;
  } catch (const rarido::platform::ProgramEnd& end) {
    // The library's messages are code page 437 text.
    if (*end.what()) std::cerr << rarido::host::Cp437ToUtf8(end.what()) << '\n';
    return rarido::platform::StatusAfterSignals(end.Status());
  } catch (const std::exception& error) {
    std::cerr << "rarido: " << error.what() << '\n';
    return 1;
  }
}
