/*
 * Keeps one virtual machine with its library per graphics mode, built on first use and reused for
 * the rest of the process, so an input costs one file write and one load per machine instead of a
 * setup. The machines share one temporary folder as their drive, so a file written once is there
 * for each of them. Whatever state a load leaves in a machine is still there for the next input.
 */
#include "fuzz/fuzz_machine.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "library/device/device.h"
#include "library/images/images.h"
#include "library/library.h"
#include "platform/machine.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;

// 320 x 200 at 8 and 16 bits per pixel and 640 x 200 at 16 colours: small
// screens keep the per-pixel cost of a run low while every path is reached.
constexpr int16_t kModes[] = {19, 0x10E, 8};

// Members are destroyed in reverse order, so the library goes before the machine it was built on.
// Both live on the heap and keep their addresses when a Station is moved.
struct Station {
  std::unique_ptr<rarido::platform::Machine> machine;
  std::unique_ptr<rarido::Library> lib;
};

class Machines {
 public:
  Machines() {
    std::string pattern = (fs::temp_directory_path() / "tarn-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot create a temporary drive folder");
    root_ = pattern;
    for (int16_t mode : kModes) {
      rarido::platform::MachineSettings settings;
      settings.driveRoot = root_;
      settings.clockSource = rarido::platform::ClockSource::Virtual;
      Station station;
      station.machine = std::make_unique<rarido::platform::Machine>(settings);
      station.lib = std::make_unique<rarido::Library>(*station.machine);
      rarido::SetGraphicsMode(*station.lib, mode);
      stations_.push_back(std::move(station));
    }
  }
  ~Machines() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void WriteFile(const std::string& name, const std::string& bytes) const {
    // Truncating keeps the tail of a longer earlier input out of this one.
    std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<Station>& Stations() { return stations_; }

 private:
  fs::path root_;
  std::vector<Station> stations_;
};

Machines& TheMachines() {
  static Machines machines;
  return machines;
}

}  // namespace

void LoadPictureEverywhere(const std::string& fileName, const std::string& bytes) {
  Machines& machines = TheMachines();
  // Positions near every edge of the screen, and off it, as the input varies.
  int16_t x = static_cast<int16_t>(static_cast<int>(bytes.size() * 37 % 720) - 40);
  // x runs from -40 to 679 and y from -40 to 239: 100 bytes give 3700 % 720 - 40 = 60 and 5300 %
  // 280 - 40 = 220, below a 200-line screen.
  int16_t y = static_cast<int16_t>(static_cast<int>(bytes.size() * 53 % 280) - 40);
  machines.WriteFile(fileName, bytes);
  for (Station& station : machines.Stations()) rarido::LoadPicture(*station.lib, x, y, fileName);
}

void LoadPaletteEverywhere(const std::string& fileName, const std::string& bytes) {
  Machines& machines = TheMachines();
  machines.WriteFile(fileName, bytes);
  for (Station& station : machines.Stations()) rarido::LoadPaletteFile(*station.lib, fileName);
}

}  // namespace fuzzing
