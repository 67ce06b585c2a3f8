#include "frontends/host/sample_drive.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace frontends {

namespace fs = std::filesystem;

fs::path SampleDrive() {
  if (const char* path = std::getenv("TARN_SAMPLE_DRIVE"); path && *path) return path;
  // Installed, the drive is data in share/tarn/drive beside the bin folder.
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path installed = executable.parent_path().parent_path() / TARN_INSTALLED_DRIVE;
    if (fs::is_directory(installed)) return installed;
  }
  return TARN_SAMPLE_DRIVE;
}

fs::path WritableDrive(bool fresh) {
  fs::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".local" / "share";
  } else {
    throw std::runtime_error("neither XDG_DATA_HOME nor HOME is set: give the drive with --drive DIR");
  }
  const fs::path drive = base / "tarn" / "drive";
  if (fresh || !fs::exists(drive)) {
    const fs::path sample = SampleDrive();
    if (!fs::is_directory(sample)) {
      throw std::runtime_error("the sample drive " + sample.string() +
                               " is missing: build the project first");
    }
    fs::remove_all(drive);
    fs::create_directories(drive.parent_path());
    fs::copy(sample, drive, fs::copy_options::recursive);
  }
  return drive;
}

}  // namespace frontends
