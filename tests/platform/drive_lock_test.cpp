/*
 * Checks that a drive folder has one holder at a time and that others learn which process it is. A
 * DriveLock holds the folder for its own lifetime, LockHolder reports the holder's process id or
 * 0, and a refused lock throws DriveInUse. A forked child shows that a lock ends with its process.
 */
#include "platform/drive_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

using testing_support::TemporaryDrive;

std::string InUseMessage(const TemporaryDrive& drive, long holder) {
  return "the drive " + drive.Root().string() + " is in use by another tarn (process " +
         std::to_string(holder) + "): use --drive with another folder";
}

TEST(DriveLock, ASecondHolderIsRefusedWithTheFirstOnesProcess) {
  TemporaryDrive drive;
  const DriveLock first(drive.Root(), std::chrono::milliseconds(0));
  EXPECT_EQ(LockHolder(drive.Root()), ::getpid());
  // Even a holder in the same process is refused, both at once and after a wait.
  for (const auto wait : {std::chrono::milliseconds(0), std::chrono::milliseconds(120)}) {
    try {
      const DriveLock second(drive.Root(), wait);
      ADD_FAILURE() << "a second lock was given";
    } catch (const DriveInUse& error) {
      EXPECT_EQ(error.what(), InUseMessage(drive, ::getpid()));
    }
  }
}

TEST(DriveLock, IsFreeAgainOnceItsHolderLetsGo) {
  TemporaryDrive drive;
  { const DriveLock first(drive.Root(), std::chrono::milliseconds(0)); }
  EXPECT_EQ(LockHolder(drive.Root()), 0);
  EXPECT_NO_THROW(DriveLock(drive.Root(), std::chrono::milliseconds(0)));
}

// SIGKILL runs no destructor, so the lock must go without the holder's help.
TEST(DriveLock, ALockLeftByAKilledProcessIsNoLock) {
  TemporaryDrive drive;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const DriveLock held(drive.Root(), std::chrono::milliseconds(0));
    const char byte = 1;
    // The byte is sent once the lock is held, so the parent's read cannot return too early.
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(LockHolder(drive.Root()), child);
  EXPECT_THROW(DriveLock(drive.Root(), std::chrono::milliseconds(0)), DriveInUse);
  ::kill(child, SIGKILL);
  int status = 0;
  // Waiting for the child ensures it has ended before the lock is tried again.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_NO_THROW(DriveLock(drive.Root(), std::chrono::milliseconds(0)));
}

TEST(DriveLock, AMissingFolderIsAnErrorOfItsOwn) {
  TemporaryDrive drive;
  try {
    const DriveLock lock(drive.Root() / "missing", std::chrono::milliseconds(0));
    ADD_FAILURE() << "a missing folder was locked";
  } catch (const DriveInUse&) {
    // This handler must come first for a DriveInUse to be told apart from other runtime errors.
    ADD_FAILURE() << "a missing folder is not in use";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("cannot open the drive"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace rarido::platform
