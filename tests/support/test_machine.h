#pragma once
// A machine for tests: virtual time, a fresh temporary drive folder that is
// removed afterwards, no terminal mirror.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/machine.h"

namespace testing_support {

class TemporaryDrive {
 public:
  TemporaryDrive();
  ~TemporaryDrive();
  TemporaryDrive(const TemporaryDrive&) = delete;
  TemporaryDrive& operator=(const TemporaryDrive&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // Writes a file below the root (folders are made as needed).
  void WriteFile(const std::string& relativePath, const std::string& bytes) const;
  std::string ReadFile(const std::string& relativePath) const;
  bool Exists(const std::string& relativePath) const;
  // Makes levels folders of the name one below the other in top (made as
  // needed), through their descriptors: their host path may be longer than
  // the host takes.
  void MakeDeepFolders(const std::string& top, const std::string& name, int levels) const;

 private:
  std::filesystem::path root_;
};

// Settings for a test machine on the given drive root; tests change fields
// before constructing the Machine.
rarido::platform::MachineSettings TestSettings(const std::filesystem::path& driveRoot);

// A temporary drive and a machine on it.
struct TestMachine {
  explicit TestMachine(rarido::platform::VideoSettings video = {});
  TemporaryDrive drive;
  std::unique_ptr<rarido::platform::Machine> machine;
};

}  // namespace testing_support
