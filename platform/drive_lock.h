#pragma once
// One drive, one shell at a time: an advisory lock (flock) on the drive
// folder itself, so no file appears that the DOS side would see. The lock
// belongs to the open folder, so a process that is killed holds it no more.

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace rarido::platform {

// Another process holds the drive; the message names it and says what to do.
class DriveInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DriveLock {
 public:
  // Takes the lock on the drive folder, trying again for up to wait while
  // another process holds it. Throws DriveInUse when it stays held, and
  // std::runtime_error when the folder cannot be opened.
  DriveLock(const std::filesystem::path& drive, std::chrono::milliseconds wait);
  ~DriveLock();
  DriveLock(const DriveLock&) = delete;
  DriveLock& operator=(const DriveLock&) = delete;

 private:
  int fd_ = -1;
};

// The process that holds the flock on a file or folder, 0 when none is known.
long LockHolder(const std::filesystem::path& path);

}  // namespace rarido::platform
