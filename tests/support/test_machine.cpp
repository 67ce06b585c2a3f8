/*
 * Gives each test a folder of its own as the machine's drive, and removes it with the
 * TemporaryDrive object. The file helpers take paths relative to that folder and throw on failure,
 * so a broken set-up ends the test early. TestMachine joins the two: its machine runs on its own
 * drive with a virtual clock.
 */
#include "tests/support/test_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TemporaryDrive::TemporaryDrive() {
  static std::atomic<int> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate =
        fs::temp_directory_path() / ("tarn-test-" + std::to_string(getpid()) + "-" +
                                     std::to_string(counter++) + "-" + std::to_string(random() % 100000));
    // create_directory returns false for a folder that already exists, so a name in use leads to
    // another attempt and is never shared.
    if (fs::create_directory(candidate)) {
      root_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary drive folder");
}

TemporaryDrive::~TemporaryDrive() {
  std::error_code error;
  // The error code form doesn't throw, as a destructor must not.
  fs::remove_all(root_, error);
  // Paths longer than the host takes are beyond std::filesystem; rm walks by
  // descriptor.
  if (error && std::system(("rm -rf '" + root_.string() + "'").c_str()) != 0) return;
}

void TemporaryDrive::MakeDeepFolders(const std::string& top, const std::string& name, int levels) const {
  fs::create_directories(root_ / top);
  // Goes down by descriptor, one name at a time, so the full path may grow past the host's length
  // limit. For top "a", name "b" and 3 levels it makes a/b/b/b, with only the current folder held
  // open between steps.
  int fd = ::open((root_ / top).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; fd >= 0 && level < levels; ++level) {
    // A folder that already exists makes mkdirat fail, which ends the loop and throws below.
    const int next = ::mkdirat(fd, name.c_str(), 0755) == 0
                         ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : -1;
    ::close(fd);
    fd = next;
  }
  if (fd < 0) throw std::runtime_error("cannot make the folders below " + top);
  ::close(fd);
}

void TemporaryDrive::WriteFile(const std::string& relativePath, const std::string& bytes) const {
  fs::path path = root_ / relativePath;
  fs::create_directories(path.parent_path());
  // Binary mode writes the bytes as given, DOS line ends included; an older file is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TemporaryDrive::ReadFile(const std::string& relativePath) const {
  std::ifstream in(root_ / relativePath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + relativePath);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TemporaryDrive::Exists(const std::string& relativePath) const {
  return fs::exists(root_ / relativePath);
}

rarido::platform::MachineSettings TestSettings(const fs::path& driveRoot) {
  rarido::platform::MachineSettings settings;
  settings.driveRoot = driveRoot;
  settings.clockSource = rarido::platform::ClockSource::Virtual;
  return settings;
}

TestMachine::TestMachine(rarido::platform::VideoSettings video) {
  rarido::platform::MachineSettings settings = TestSettings(drive.Root());
  settings.video = std::move(video);
  machine = std::make_unique<rarido::platform::Machine>(settings);
}

}  // namespace testing_support
