// tarn and rarido as a careless or hostile user runs them: killed in the
// middle of a loop of screenshots, two of them on one drive, names the DOS
// side cannot hold, a tree a thousand folders deep, a file larger than the
// memory allowed, a batch file that never ends. Every file written is whole
// or absent, and every run ends with its reason on the screen.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/drive_lock.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::ShellQuote;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of the sample drive ("c") and a shots folder.
struct Drive {
  Drive() {
    fs::copy(TARN_BUILT_DRIVE, C(), fs::copy_options::recursive);
    fs::create_directories(Shots());
  }
  fs::path C() const { return temp.Root() / "c"; }
  fs::path Shots() const { return temp.Root() / "shots"; }
  fs::path Script(const std::string& text) const {
    temp.WriteFile("script.txt", text);
    return temp.Root() / "script.txt";
  }
  std::string Tarn(const std::string& options = "") const {
    return std::string(TARN_EXECUTABLE) + " --headless --log plain --drive " + ShellQuote(C().string()) +
           " --shots " + ShellQuote(Shots().string()) + " --internet-host 127.0.0.1:9 " + options;
  }
  testing_support::TemporaryDrive temp;
};

// A script that boots and then writes one screenshot after another, for far
// longer than a test waits.
std::string ShotLoop(const std::string& file) {
  std::string script = "wait 400\n";
  for (int i = 0; i < 5000; ++i) script += "shot " + file + "\n";
  return script;
}

// A command run in the background, its output in a file.
class Background {
 public:
  Background(const std::string& command, const fs::path& output) : output_(output) {
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), nullptr);
      ::_exit(127);
    }
  }
  ~Background() {
    if (!ended_) Signal(SIGKILL);
  }
  pid_t Pid() const { return pid_; }
  // Sends the signal and gives the exit status, or 128 + the signal that
  // ended the process without one.
  int Signal(int signal) {
    if (ended_) return status_;
    ::kill(pid_, signal);
    return Wait();
  }
  bool Ended() {
    int status = 0;
    if (!ended_ && ::waitpid(pid_, &status, WNOHANG) == pid_) Keep(status);
    return ended_;
  }
  std::string Output() const { return Contents(output_); }

 private:
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    Keep(status);
    return status_;
  }
  void Keep(int status) {
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  fs::path output_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;
};

// Waits for a file to appear (the run got that far), for at most a minute
// and while the run goes on.
bool Appears(const fs::path& path, Background& run) {
  for (int i = 0; i < 600 && !run.Ended(); ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The size netpbm reads from a PNG file, "" when it cannot read it whole.
std::string NetpbmSize(const fs::path& png) {
  const auto result = RunCommand("pngtopnm " + ShellQuote(png.string()) + " | pnmfile");
  if (result.status != 0) return "";
  const size_t by = result.output.find(" by ");
  return by == std::string::npos ? "" : result.output.substr(by - 4, 11);
}

struct SignalCase {
  const char* name;
  int signal;
};

class SignalDuringAShotLoop : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringAShotLoop, LeavesTheLastPictureWholeAndNoTemporaryFile) {
  if (const std::string missing = testing_support::MissingTools({"pngtopnm", "pnmfile"}); !missing.empty())
    GTEST_SKIP() << missing;
  Drive d;
  Background tarn(d.Tarn("--script " + ShellQuote(d.Script(ShotLoop("a.png")).string())),
                  d.temp.Root() / "tarn.log");
  ASSERT_TRUE(Appears(d.Shots() / "a.png", tarn)) << tarn.Output();
  EXPECT_EQ(tarn.Signal(GetParam().signal), 128 + GetParam().signal) << tarn.Output();
  EXPECT_EQ(NetpbmSize(d.Shots() / "a.png"), " 640 by 480");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(d.Shots()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"a.png"});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAShotLoop,
                         ::testing::Values(SignalCase{"Term", SIGTERM}, SignalCase{"Interrupt", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

std::string InUse(const Drive& d, long process) {
  return "the drive " + d.C().string() + " is in use by another tarn (process " + std::to_string(process) +
         "): use --drive with another folder";
}

TEST(OneDriveOneShell, ASecondTarnRefusesAtOnceAndTheFirstBootsRight) {
  Drive reference;
  const auto alone = RunCommand(reference.Tarn());
  ASSERT_EQ(alone.status, 0) << alone.output;
  const std::string index = Contents(reference.C() / "system/idexe.dat");

  Drive d;
  Background first(d.Tarn("--script " + ShellQuote(d.Script(ShotLoop("ready.png")).string())),
                   d.temp.Root() / "first.log");
  ASSERT_TRUE(Appears(d.Shots() / "ready.png", first)) << first.Output();
  const auto second = RunCommand(d.Tarn());
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.output, "tarn: " + InUse(d, first.Pid()) + "\n");
  EXPECT_EQ(first.Signal(SIGTERM), 128 + SIGTERM);
  EXPECT_NE(first.Output().find("  6 EXEs indexed\n  3 APPs indexed\n"), std::string::npos) << first.Output();
  EXPECT_EQ(Contents(d.C() / "system/idexe.dat"), index);
  // Once the first has ended, the drive is free.
  const auto later = RunCommand(d.Tarn());
  EXPECT_EQ(later.status, 0) << later.output;
}

TEST(OneDriveOneShell, AFreshCopyNeverReplacesTheWritableDriveInUse) {
  Drive d;
  const fs::path data = d.temp.Root() / "data";
  const std::string tarn = "env XDG_DATA_HOME=" + ShellQuote(data.string()) +
                           " TARN_SAMPLE_DRIVE=" + ShellQuote(TARN_BUILT_DRIVE) + " " + TARN_EXECUTABLE +
                           " --headless --shots " + ShellQuote(d.Shots().string()) +
                           " --internet-host 127.0.0.1:9 ";
  Background first(tarn + "--script " + ShellQuote(d.Script(ShotLoop("ready.png")).string()),
                   d.temp.Root() / "first.log");
  ASSERT_TRUE(Appears(d.Shots() / "ready.png", first)) << first.Output();
  const fs::path writable = data / "tarn" / "drive";
  d.temp.WriteFile("data/tarn/drive/mine.txt", "kept");
  const auto fresh = RunCommand(tarn + "--fresh-drive");
  EXPECT_EQ(fresh.status, 1);
  EXPECT_NE(fresh.output.find("the drive " + writable.string() + " is in use by another tarn (process " +
                              std::to_string(first.Pid()) + ")"),
            std::string::npos)
      << fresh.output;
  EXPECT_TRUE(fs::exists(writable / "mine.txt"));
  EXPECT_EQ(first.Signal(SIGTERM), 128 + SIGTERM);
}

TEST(OneDriveOneShell, RaridoWaitsForTheDriveAndThenRefusesWithTheSameMessage) {
  Drive d;
  const rarido::platform::DriveLock held(d.C(), std::chrono::milliseconds(0));
  const auto convert = RunCommand(std::string(RARIDO_EXECUTABLE) + " --drive " + ShellQuote(d.C().string()) +
                                  " convert system/gfx/logo.gif L.QBP");
  EXPECT_EQ(convert.status, 1);
  EXPECT_EQ(convert.output, "rarido: " + InUse(d, ::getpid()) + "\n");
  EXPECT_FALSE(fs::exists(d.C() / "L.QBP"));
}

// A run killed outright holds no lock, and what its saves left behind goes
// at the next start; files of other names stay.
TEST(OneDriveOneShell, AKilledRunHoldsNoLockAndItsLeftoversGoAtTheNextStart) {
  Drive d;
  Background killed(d.Tarn("--script " + ShellQuote(d.Script(ShotLoop("ready.png")).string())),
                    d.temp.Root() / "killed.log");
  ASSERT_TRUE(Appears(d.Shots() / "ready.png", killed)) << killed.Output();
  EXPECT_EQ(killed.Signal(SIGKILL), 128 + SIGKILL);
  const char* const leftovers[] = {"~SAV1A2B.TMP", "system/~SAVBEEF.QBP", "system/~SAVBEEF.PAL"};
  const char* const kept[] = {"~SAVE.TXT", "system/~SAV.TMP", "system/palette.pal"};
  for (const char* name : leftovers) d.temp.WriteFile(std::string("c/") + name, std::string(4096, 'x'));
  d.temp.WriteFile("c/~SAVE.TXT", "mine");
  d.temp.WriteFile("c/system/~SAV.TMP", "mine");
  const auto next = RunCommand(d.Tarn());
  EXPECT_EQ(next.status, 0) << next.output;
  for (const char* name : leftovers) EXPECT_FALSE(fs::exists(d.C() / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(d.C() / name)) << name;
}

TEST(DriveNames, HostNamesADosNameCannotHoldAreNotIndexed) {
  Drive d;
  for (const char* name : {"cr\r.EXE", "a\\b.EXE", "st*r.EXE", "q?.EXE", "co:lon.EXE", "pi|pe.EXE"})
    d.temp.WriteFile(std::string("c/programs/") + name, "builtin calc\r\n");
  const auto run = RunCommand(d.Tarn());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("  6 EXEs indexed\n"), std::string::npos) << run.output;
  const std::string index = Contents(d.C() / "system/idexe.dat");
  for (const char* part : {"cr", "a\\b", "st", "q", "co", "pi"})
    EXPECT_EQ(index.find(std::string("\\programs\\") + part), std::string::npos) << part << " in " << index;
}

TEST(DriveNames, ATreeAThousandFoldersDeepIsIndexed) {
  Drive d;
  d.temp.MakeDeepFolders("c/apps/deep", "d", 1000);
  std::string folder = "c/apps/deep";
  std::string dosFolder = "C:\\apps\\deep";
  for (int level = 0; level < 1000; ++level) {
    folder += "/d";
    dosFolder += "\\d";
  }
  d.temp.WriteFile(folder + "/x.EXE", "builtin calc\r\n");
  const auto run = RunCommand(d.Tarn());
  ASSERT_EQ(run.status, 0) << run.output.substr(0, 2000);
  EXPECT_NE(run.output.find("  7 EXEs indexed\n"), std::string::npos) << run.output.substr(0, 2000);
  EXPECT_NE(Contents(d.C() / "system/idexe.dat").find(dosFolder + "\\x.EXE\r\n"), std::string::npos);
}

// Without the buffer, "type" of the file would need more memory than the run
// may have.
TEST(BoundedWork, TypeOfALargeSparseFileRunsUnderAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
  Drive d;
  d.temp.WriteFile("c/big.dat", "");
  fs::resize_file(d.C() / "big.dat", 300ull << 20);  // sparse: no disk needed
  std::string search = Contents(d.C() / "system/SEARCH.BAT");
  const size_t programs = search.find(":programs\r\n");
  ASSERT_NE(programs, std::string::npos);
  search.insert(programs + 11, "type \\big.dat > NUL\r\n");
  d.temp.WriteFile("c/system/SEARCH.BAT", search);
  const auto run = RunCommand("ulimit -v 262144 && " + d.Tarn());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("  6 EXEs indexed\n"), std::string::npos) << run.output;
}

// When SEARCH.BAT fails, its own message is on the boot log before the
// missing index file's.
TEST(BootLog, ABatchFilesOwnMessageComesBeforeTheMissingIndex) {
  const struct {
    const char* search;
    const char* message;
  } cases[] = {{"@call search.bat %1\r\n", "Batch files nested too deeply"},
               {"@echo off\r\n:top\r\ngoto top\r\n", "Batch file stopped after 100000 steps: endless loop?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Drive d;
    d.temp.WriteFile("c/system/SEARCH.BAT", c.search);
    const auto run = RunCommand(d.Tarn());
    EXPECT_NE(run.status, 0);
    const size_t message = run.output.find(c.message);
    ASSERT_NE(message, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("File not found", message), std::string::npos) << run.output;
  }
}

}  // namespace
