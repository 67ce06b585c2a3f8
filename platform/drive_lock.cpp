/*
 * Holds an exclusive flock on a drive folder for as long as a DriveLock object lives. The
 * constructor polls without blocking until it gets the lock or the wait runs out; only then does
 * it look up the holder in /proc/locks, to name it in the error. That lookup only serves the
 * message: a holder of 0 is shown as "unknown".
 */
#include "platform/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace rarido::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kRetryEvery{50};

}  // namespace

long LockHolder(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  // The kernel lists every lock with its holder and the device and inode of
  // what it locks: "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF".
  char identity[64];
  // Must match the kernel's text exactly, as it is compared as a string: major and minor in hex
  // with at least two digits, the inode in decimal, so device 8:1 and inode 5678 give
  // "08:01:5678".
  std::snprintf(identity, sizeof identity, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, holder, what;
    fields >> number >> kind >> advisory >> access >> holder >> what;
    // Waiting requests are marked "->" and shift the fields.
    if (kind != "FLOCK" || what != identity) continue;
    try {
      return std::stol(holder);
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

DriveLock::DriveLock(const fs::path& drive, std::chrono::milliseconds wait) {
  // Close-on-exec keeps a program started from this process from inheriting the descriptor, which
  // would keep the lock held after this object is gone.
  fd_ = ::open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0)
    throw std::runtime_error("cannot open the drive " + drive.string() + ": " + std::strerror(errno));
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // Saved first, since close may change errno.
      const int error = errno;
      ::close(fd_);
      throw std::runtime_error("cannot lock the drive " + drive.string() + ": " + std::strerror(error));
    }
    // Checked after a failed attempt, so a wait of zero still tries once.
    if (std::chrono::steady_clock::now() >= giveUp) {
      const long holder = LockHolder(drive);
      ::close(fd_);
      fd_ = -1;
      throw DriveInUse("the drive " + drive.string() + " is in use by another tarn (process " +
                       (holder > 0 ? std::to_string(holder) : std::string("unknown")) +
                       "): use --drive with another folder");
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

DriveLock::~DriveLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace rarido::platform
