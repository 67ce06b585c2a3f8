// Fuzz target: the command interpreter. The input is a batch file, run with
// two arguments on a small drive (a few files and folders, a link to the
// drive's top, host names holding every byte, names that differ only in
// case, 64 KB of room) with a step limit, so loops end soon. Nothing may
// appear beside the drive.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/command_interpreter.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStepLimit = 200;
constexpr uint64_t kFreeBytes = 64 * 1024;

class FuzzDrive {
 public:
  FuzzDrive() {
    std::string pattern = (fs::temp_directory_path() / "tarn-command-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    parent_ = pattern;
    root_ = parent_ / "c";
  }
  ~FuzzDrive() {
    std::error_code ignored;
    fs::remove_all(parent_, ignored);
  }

  // The drive as every run finds it, with the batch file.
  void Reset(const uint8_t* data, size_t size) const {
    fs::remove_all(root_);
    fs::create_directories(root_ / "system" / "ini");
    fs::create_directories(root_ / "apps" / "calc");
    Write("system/ini/gfx.ini", "bgcolour\r\n3\r\n");
    Write("apps/calc/CALC.EXE", "builtin calc\r\n");
    Write("apps/calc/APP.INF", "Calculator\r\n");
    Write("readme.txt", "one\r\ntwo\r\n");
    Write("README.txt", "");
    Write("apps/calc/calc.exe", "builtin calc\r\n");
    // Every byte a host name may hold, eight to a name.
    fs::create_directories(root_ / "names");
    for (int first = 1; first < 256; first += 8) {
      std::string name = "n";
      for (int byte = first; byte < first + 8 && byte < 256; ++byte)
        if (byte != '/') name += static_cast<char>(byte);
      Write("names/" + name + ".EXE", "builtin calc\r\n");
    }
    fs::create_directory_symlink(".", root_ / "apps" / "top");
    Write("FUZZ.BAT", std::string(reinterpret_cast<const char*>(data), size));
  }

  // Whether the folder around the drive still holds the drive alone.
  bool NothingBeside() const {
    return std::distance(fs::directory_iterator(parent_), fs::directory_iterator()) == 1;
  }

  const fs::path& Root() const { return root_; }

 private:
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(root_ / relative, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path parent_;
  fs::path root_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzDrive drive;
  drive.Reset(data, size);
  rarido::platform::MachineSettings settings;
  settings.driveRoot = drive.Root();
  settings.clockSource = rarido::platform::ClockSource::Virtual;
  settings.driveCapacity = rarido::platform::DosDrive(drive.Root()).UsedBytes() + kFreeBytes;
  settings.video.memoryKB = 256;
  // A port where nothing listens: a downloader started by the batch file
  // fails at once.
  settings.internetHost = "127.0.0.1:9";
  rarido::platform::Machine machine(settings);
  machine.commands().SetStepLimit(kStepLimit);
  machine.commands().RegisterBuiltin(
      "calc", [](rarido::platform::Machine&, const std::vector<std::string>&) { return 0; });
  machine.RunCommand("fuzz exe two");
  if (!drive.NothingBeside()) __builtin_trap();
  return 0;
}
