// rarido: the library as a tool. Shows and converts picture files, answers
// picture information, and runs the procedure console.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frontends/host/machine_options.h"
#include "frontends/rarido/console.h"
#include "library/device/device.h"
#include "library/images/images.h"
#include "library/library.h"
#include "platform/ascii_case.h"
#include "platform/frame.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace {

namespace fs = std::filesystem;
using frontends::UsageError;

constexpr const char* kUsage =
    "usage: rarido show FILE... [--mode M] [--at X Y] [--png OUT]\n"
    "       rarido info FILE\n"
    "       rarido convert IN OUT        OUT ends in .png, .bmp or .qbp\n"
    "       rarido run SCRIPT            the procedure console\n"
    "machine options: --drive DIR (default: the current folder), --drive-space MB,\n"
    "                 --vesa-granularity KB, --no-vesa, --video-memory KB, --log off|plain|ansi\n"
    "Picture files are DOS paths on the drive; PNG files are host paths.\n";

int ParseMode(const std::string& text) {
  const std::optional<long> mode = frontends::ParseConsoleInteger(text);
  if (!mode || *mode < 0 || *mode > 0x7FFF) {
    throw UsageError("--mode needs a mode number in decimal or &H hex, not \"" + text + "\"");
  }
  return static_cast<int>(*mode);
}

struct Tool {
  explicit Tool(const frontends::MachineOptions& options) : machine(Settings(options)), library(machine) {
    frontends::MirrorTextScreen(machine, frontends::ResolveLogMode(options));
  }

  static platform::MachineSettings Settings(const frontends::MachineOptions& options) {
    platform::MachineSettings settings;
    settings.driveRoot = options.drive ? fs::path(*options.drive) : fs::current_path();
    if (!fs::is_directory(settings.driveRoot)) {
      throw UsageError("the drive folder " + settings.driveRoot.string() + " does not exist");
    }
    settings.video = options.video;
    settings.driveCapacity = options.driveCapacity;
    settings.internetHost = frontends::InternetHost(options);
    return settings;
  }

  platform::Machine machine;
  rarido::Library library;
};

// The visible page, cut to the rectangle (0, 0)-(width - 1, height - 1).
platform::Frame Crop(const platform::Frame& frame, int width, int height) {
  platform::Frame out = frame;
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

double Info(rarido::Library& library, const std::string& file, const std::string& query, std::string& text) {
  double number = -1;
  rarido::PictureInfo(library, "PIC." + file, query, text, number);
  return number;
}

int Show(const std::vector<std::string>& arguments, const frontends::MachineOptions& machineOptions) {
  std::vector<std::string> files;
  int mode = 0x101, x = 0, y = 0;
  fs::path png = "show.png";
  for (size_t i = 0; i < arguments.size();) {
    if (arguments[i] == "--mode") {
      mode = ParseMode(frontends::OptionValue(arguments, i));
    } else if (arguments[i] == "--at") {
      if (i + 2 >= arguments.size()) throw UsageError("--at needs X and Y");
      x = frontends::IntegerValue("--at", arguments[i + 1], -32768, 32767);
      y = frontends::IntegerValue("--at", arguments[i + 2], -32768, 32767);
      i += 3;
    } else if (arguments[i] == "--png") {
      png = frontends::OptionValue(arguments, i);
    } else if (arguments[i].rfind("--", 0) == 0) {
      throw UsageError("unknown option \"" + arguments[i] + "\"");
    } else {
      files.push_back(arguments[i++]);
    }
  }
  if (files.empty()) throw UsageError("show needs at least one picture file");
  Tool tool(machineOptions);
  rarido::SetGraphicsMode(tool.library, static_cast<int16_t>(mode));
  for (const std::string& file : files) {
    rarido::LoadPicture(tool.library, static_cast<int16_t>(x), static_cast<int16_t>(y), file);
  }
  platform::WritePng(tool.machine.video().RenderVisiblePage(), png);
  return 0;
}

int InfoCommand(const std::vector<std::string>& arguments, const frontends::MachineOptions& machineOptions) {
  if (arguments.size() != 1) throw UsageError("info needs one picture file");
  Tool tool(machineOptions);
  for (const char* query : {"VERSION", "BPP", "XLEN", "YLEN"}) {
    // Values no query gives, to tell which result the query set.
    const std::string unsetText = "\x01";
    constexpr double kUnsetNumber = -32768.5;
    std::string text = unsetText;
    double number = kUnsetNumber;
    rarido::PictureInfo(tool.library, "PIC." + arguments[0], query, text, number);
    std::cout << query << '=';
    if (text != unsetText) {
      std::cout << text;
    } else if (number != kUnsetNumber) {
      std::cout << number;
    }
    std::cout << '\n';
  }
  return 0;
}

// The smallest 8-bit (or, for deeper pictures, 16-bit) VESA mode the picture fits in.
int ModeFor(int width, int height, int bitsPerPixel) {
  struct Size {
    int width, height, mode8, mode16;
  };
  static constexpr Size kSizes[] = {{640, 400, 0x100, 0x111},
                                    {640, 480, 0x101, 0x111},
                                    {800, 600, 0x103, 0x114},
                                    {1024, 768, 0x105, 0x117}};
  for (const Size& size : kSizes) {
    if (width <= size.width && height <= size.height) return bitsPerPixel > 8 ? size.mode16 : size.mode8;
  }
  return bitsPerPixel > 8 ? 0x117 : 0x105;
}

int Convert(const std::vector<std::string>& arguments, const frontends::MachineOptions& machineOptions) {
  if (arguments.size() != 2) throw UsageError("convert needs IN and OUT");
  const std::string& in = arguments[0];
  const std::string& out = arguments[1];
  const std::string extension = platform::AsciiLower(fs::path(out).extension().string());
  if (extension != ".png" && extension != ".bmp" && extension != ".qbp") {
    throw UsageError("OUT must end in .png, .bmp or .qbp");
  }
  Tool tool(machineOptions);
  std::string ignored;
  const double width = Info(tool.library, in, "XLEN", ignored);
  const double height = Info(tool.library, in, "YLEN", ignored);
  const double bits = Info(tool.library, in, "BPP", ignored);
  if (width <= 0 || height <= 0) {
    std::cerr << "rarido: " << in << " is missing, empty or not a picture file the library reads\n";
    return 1;
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  rarido::SetGraphicsMode(tool.library, static_cast<int16_t>(ModeFor(w, h, static_cast<int>(bits))));
  rarido::LoadPicture(tool.library, 0, 0, in);
  const int shownWidth = std::min<int>(w, tool.library.gs.screenWidth);
  const int shownHeight = std::min<int>(h, tool.library.gs.screenHeight);
  if (extension == ".png") {
    platform::WritePng(Crop(tool.machine.video().RenderVisiblePage(), shownWidth, shownHeight), out);
  } else {
    rarido::SavePicture(tool.library, 0, 0, static_cast<int16_t>(shownWidth - 1),
                        static_cast<int16_t>(shownHeight - 1), out);
  }
  return 0;
}

int RunConsole(const std::vector<std::string>& arguments, const frontends::MachineOptions& machineOptions) {
  if (arguments.size() != 1) throw UsageError("run needs one script file");
  const std::string text = frontends::ReadScriptFile(arguments[0]);
  Tool tool(machineOptions);
  frontends::ProcedureConsole console(tool.library, std::cout, fs::current_path());
  console.RunScript(text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  try {
    if (all.empty()) throw UsageError("no command given");
    const std::string command = all[0];
    frontends::MachineOptions machineOptions;
    std::vector<std::string> rest;
    for (size_t i = 1; i < all.size();) {
      if (!frontends::TakeMachineOption(all, i, machineOptions)) rest.push_back(all[i++]);
    }
    if (command == "show") return Show(rest, machineOptions);
    if (command == "info") return InfoCommand(rest, machineOptions);
    if (command == "convert") return Convert(rest, machineOptions);
    if (command == "run") return RunConsole(rest, machineOptions);
    if (command == "--help" || command == "-h") {
      std::cout << kUsage;
      return 0;
    }
    throw UsageError("unknown command \"" + command + "\"");
  } catch (const UsageError& error) {
    std::cerr << "rarido: " << error.what() << '\n' << kUsage;
    return 2;
  } catch (const frontends::ScriptError& error) {
    std::cerr << error.what() << '\n';
    return 2;
  } catch (const platform::ProgramEnd& end) {
    if (*end.what()) std::cerr << end.what() << '\n';
    return end.Status();
  } catch (const std::exception& error) {
    std::cerr << "rarido: " << error.what() << '\n';
    return 1;
  }
}
