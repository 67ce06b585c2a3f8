/*
 * Checks how files are replaced through a temporary one, how leftover temporaries are cleared
 * away, and how end signals stop a program. The write tests look at the folder from inside the
 * writing callback and again afterwards. The clearing test depends on the process id in a
 * temporary's name, and the signal test reads its result from how a child process ended.
 */
#include "platform/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/end_signals.h"
#include "platform/program_end.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryDrive;

// The stream is a temporary object, so the file is closed, and its bytes can be read, when the
// statement ends.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Counts folders as well as files but does not go below the first level. A count of 1 shows that
// no temporary is left, whatever its name.
size_t EntriesIn(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(WriteAtomically, TheTargetChangesOnlyWhenTheNewFileIsComplete) {
  TemporaryDrive drive;
  const fs::path target = drive.Root() / "shot.png";
  drive.WriteFile("shot.png", "old picture");
  // Carries the temporary's path out of the callback for the check after the write.
  fs::path used;
  WriteAtomically(target, [&](const fs::path& temporary) {
    used = temporary;
    EXPECT_EQ(temporary.parent_path(), target.parent_path());
    EXPECT_TRUE(IsAtomicWriteTemporary(temporary.filename().string())) << temporary;
    Write(temporary, "new pic");
    EXPECT_EQ(drive.ReadFile("shot.png"), "old picture");  // still, while the new one is written
  });
  EXPECT_EQ(drive.ReadFile("shot.png"), "new pic");
  EXPECT_FALSE(fs::exists(used));
  EXPECT_EQ(EntriesIn(drive.Root()), 1u);
}

TEST(WriteAtomically, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  TemporaryDrive drive;
  drive.WriteFile("shot.png", "old picture");
  EXPECT_THROW(WriteAtomically(drive.Root() / "shot.png",
                               [&](const fs::path& temporary) {
                                 // Some bytes are written before the throw, so there is a
                                 // temporary file to clear away.
                                 Write(temporary, "half");
                                 throw std::runtime_error("cut short");
                               }),
               std::runtime_error);
  EXPECT_EQ(drive.ReadFile("shot.png"), "old picture");
  EXPECT_EQ(EntriesIn(drive.Root()), 1u);
}

TEST(StrayTemporaries, OnlyThoseOfEndedProcessesAreRemoved) {
  TemporaryDrive folder;
  const std::string ended = std::to_string(testing_support::EndedProcessId());
  const std::string running = std::to_string(::getpid());
  const std::string removed[] = {"a.png.tarn-" + ended + ".tmp", "tarn-0001.png.tarn-" + ended + ".tmp"};
  // With process id 4321 the second name holds "14321x", which is no plain number. The last
  // carries an ended id but lies in a subfolder, which the clearing must not enter.
  const std::string kept[] = {"b.png.tarn-" + running + ".tmp",  // a write in progress
                              "c.png.tarn-1" + running + "x.tmp", "user.tmp", "c.png",
                              "below/d.png.tarn-" + ended + ".tmp"};
  for (const std::string& name : removed) folder.WriteFile(name, "left");
  for (const std::string& name : kept) folder.WriteFile(name, "kept");
  // A folder stays even when its name matches and its process has ended.
  fs::create_directory(folder.Root() / ("e.png.tarn-" + ended + ".tmp"));
  RemoveStrayTemporaries(folder.Root());
  for (const std::string& name : removed) EXPECT_FALSE(folder.Exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(folder.Exists(name)) << name;
  EXPECT_TRUE(fs::is_directory(folder.Root() / ("e.png.tarn-" + ended + ".tmp")));
}

// In a child process, as the handlers and the pending signal are the
// process's own: the signal is only noted, the machine's next poll ends the
// program with 128 + the signal, and a second one ends the process at once.
TEST(EndSignals, TheNextPollEndsTheProgramAndASecondSignalEndsAtOnce) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit or a signal, so it never runs the parent's remaining
    // tests. Each exit status from 1 to 4 names the step that failed.
    if (child == 0) {
      testing_support::TestMachine test;
      CatchEndSignals();
      std::raise(signal);
      if (PendingEndSignal() != signal) ::_exit(1);
      try {
        test.machine->ReadKeyNoWait();
        ::_exit(2);
      } catch (const ProgramEnd& end) {
        // For SIGTERM, 15, both values are 143; a program's own status of 0 gives way to the
        // pending signal.
        if (end.Status() != 128 + signal || StatusAfterSignals(0) != 128 + signal) ::_exit(3);
      }
      std::raise(signal);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that exits with status 143 does not pass: the second signal itself must have killed
    // it.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
  }
}

}  // namespace
}  // namespace rarido::platform
