// The executables on hostile drives: links that loop, names that make
// wildcards work hard, batch files that fill the drive, files and folders
// that may only be read. Each run ends with its message, and nothing outside
// the drive changes. Where the tests run as root, permissions mean nothing to
// the process, so the runs go through setpriv as the unprivileged "nobody".

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::ShellQuote;

// Unprivileged runs the executables under these two ids and HandOver gives files to the same two,
// so they must stay in step: a run can only write to the drive if its user owns it.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The command line as an unprivileged user.
std::string Unprivileged(const std::string& command) {
  // Root passes every permission check, so the read-only cases would prove nothing. For any other
  // user the command goes out as it is. The prefix covers one plain command, not a chain of
  // several.
  if (geteuid() != 0) return command;
  return "setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNoGroup) +
         " --clear-groups " + command;
}

// Gives a tree to the user the runs go as (when that is someone else).
void HandOver(const fs::path& path) {
  // ASSERT_EQ needs a function that returns void, and its failure leaves only HandOver, not the
  // test that called it.
  if (geteuid() != 0) return;
  ASSERT_EQ(::lchown(path.c_str(), kNobody, kNoGroup), 0) << path;
  // symlink_status looks at the link itself, and the iterator below does not enter linked folders.
  // Together with lchown this keeps files outside the drive with their own owner when a link
  // points at them.
  if (!fs::is_directory(fs::symlink_status(path))) return;
  for (const auto& entry : fs::recursive_directory_iterator(path))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNoGroup), 0) << entry.path();
}

// A folder keeps its execute bits so that it can still be entered and listed, but entries can no
// longer be created, removed or renamed in it. Files lose only their write bits.
void ReadOnly(const fs::path& path) {
  fs::permissions(path, fs::is_directory(path) ? fs::perms(0555) : fs::perms(0444));
}

// The names and sizes of everything in a tree, to tell that it did not change.
std::map<std::string, uintmax_t> Snapshot(const fs::path& root) {
  std::map<std::string, uintmax_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // is_regular_file follows links, so a link to a file has to be ruled out separately. Links and
    // folders are recorded with size 0, which means only their names count.
    const bool file = entry.is_regular_file() && !entry.is_symlink();
    files[fs::relative(entry.path(), root).string()] = file ? entry.file_size() : 0;
  }
  return files;
}

// A copy of the sample drive ("c"), a shots folder and a folder outside the
// drive that no run may change, all in one temporary folder the unprivileged
// user can enter.
struct HostileSetup {
  HostileSetup() {
    fs::copy(TARN_BUILT_DRIVE, C(), fs::copy_options::recursive);
    fs::create_directories(Shots());
    temp.WriteFile("outside/secret.txt", "untouched");
    // The unprivileged user has to pass through this folder to reach the drive, the shots and the
    // script.
    fs::permissions(temp.Root(), fs::perms(0755));
  }
  fs::path C() const { return temp.Root() / "c"; }
  fs::path Shots() const { return temp.Root() / "shots"; }
  fs::path Outside() const { return temp.Root() / "outside"; }
  void Write(const std::string& relative, const std::string& bytes) const {
    temp.WriteFile("c/" + relative, bytes);
  }
  // The options go last so that a case can end the line with its own "--" part, as the append loop
  // does with "--drive-space 1 -- -dos".
  std::string Tarn(const std::string& options) const {
    return std::string(TARN_EXECUTABLE) + " --headless --log plain --drive " + ShellQuote(C().string()) +
           " --shots " + ShellQuote(Shots().string()) + " --internet-host 127.0.0.1:9 " + options;
  }
  // The command may carry options too, as in "run --drive-space 0". The script lies beside the
  // drive, where HandOver does not reach it, so mode 0644 is what lets the unprivileged user read
  // it. Each call overwrites the script of the one before.
  std::string Rarido(const std::string& command, const std::string& script) const {
    temp.WriteFile("script.txt", script);
    fs::permissions(temp.Root() / "script.txt", fs::perms(0644));
    return std::string(RARIDO_EXECUTABLE) + " " + command + " --drive " + ShellQuote(C().string()) + " " +
           ShellQuote((temp.Root() / "script.txt").string());
  }
  testing_support::TemporaryDrive temp;
};

// One row of the table below. prepare shapes the drive before it changes owner, command builds the
// command line after that (and may write the script), and verify looks at the drive and shots once
// the run is over.
struct HostileRun {
  const char* name;
  std::function<void(const HostileSetup&)> prepare;
  std::function<std::string(const HostileSetup&)> command;
  int status;
  std::vector<std::string> messages;                // each somewhere in the output
  std::function<void(const HostileSetup&)> verify;  // further checks, may be empty
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostileRun. Failures then show the case's sentence instead of the raw bytes of the struct.
void PrintTo(const HostileRun& c, std::ostream* out) { *out << c.name; }

class HostileDriveRun : public ::testing::TestWithParam<HostileRun> {};

// The order matters. prepare creates files as the user of the tests, so HandOver must follow it;
// changing the owner leaves the read-only modes in place. The snapshot is taken last before the
// run, so any difference found later comes from the run itself.
TEST_P(HostileDriveRun, EndsWithItsMessageAndChangesNothingOutside) {
  const HostileRun& c = GetParam();
  HostileSetup setup;
  c.prepare(setup);
  HandOver(setup.C());
  HandOver(setup.Shots());
  const auto before = Snapshot(setup.Outside());
  const auto result = RunCommand(Unprivileged(c.command(setup)));
  EXPECT_EQ(result.status, c.status) << result.output;
  for (const std::string& message : c.messages)
    EXPECT_NE(result.output.find(message), std::string::npos) << message << " in\n" << result.output;
  EXPECT_EQ(Snapshot(setup.Outside()), before);
  if (c.verify) c.verify(setup);
  // The temporary folder must be removable again.
  for (const auto& entry : fs::recursive_directory_iterator(setup.temp.Root()))
    if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), fs::perms(0755));
}

std::string TarnRun(const HostileSetup& s) { return s.Tarn(""); }

// With the "b" added the file name has 201 characters, within the 255 bytes that common file
// systems allow. The pattern *a*a*a*a*a*a*b matches it, and its six a's can fall on any of the 200
// here.
const std::string kLongName(200, 'a');

INSTANTIATE_TEST_SUITE_P(
    Runs, HostileDriveRun,
    ::testing::Values(
        HostileRun{"two links to the top of the drive",
                   [](const HostileSetup& s) {
                     // Each link leads back to the folder it lies in, so a/b/a is the top of the
                     // drive again and the number of such paths doubles with each level. The
                     // counts expected are the same 6 and 3 as in the next case, so nothing may be
                     // counted twice.
                     fs::create_directory_symlink(".", s.C() / "a");
                     fs::create_directory_symlink(".", s.C() / "b");
                   },
                   TarnRun,
                   0,
                   {"  6 EXEs indexed", "  3 APPs indexed", "Text boot sequence finished"},
                   nullptr},
        HostileRun{
            "a link that leads out of the drive",
            [](const HostileSetup& s) { fs::create_directory_symlink(s.Outside(), s.C() / "apps" / "out"); },
            TarnRun,
            0,
            {"  6 EXEs indexed", "  3 APPs indexed"},
            nullptr},
        HostileRun{"many stars over a long name",
                   [](const HostileSetup& s) {
                     s.Write("system/" + kLongName + "b", "");
                     s.Write("system/SEARCH.BAT", "@echo off\r\ndir /b *a*a*a*a*a*a*b > index.dat\r\n");
                   },
                   TarnRun,
                   0,
                   {"  1 EXEs indexed", "  1 APPs indexed"},
                   nullptr},
        HostileRun{"an append loop against a 1 MB drive",
                   [](const HostileSetup& s) {
                     // The loop has no exit of its own, so the run can only reach its end if the
                     // full drive stops the batch file.
                     s.Write("system/SEARCH.BAT", "@echo off\r\n:a\r\necho " + std::string(4096, 'x') +
                                                      " >> index.dat\r\ngoto a\r\n");
                   },
                   [](const HostileSetup& s) { return s.Tarn("--drive-space 1 -- -dos"); },
                   0,
                   {"Disk full", "EXEs indexed", "Text boot sequence finished"},
                   [](const HostileSetup& s) {
                     // The sum takes in the sample files as well as index.dat. It must lie above
                     // 1,024,000 and at most at 1,048,576 bytes, so no more than 24 KB may be left
                     // unused.
                     uintmax_t total = 0;
                     for (const auto& entry : fs::recursive_directory_iterator(s.C()))
                       if (entry.is_regular_file()) total += entry.file_size();
                     EXPECT_LE(total, 1u << 20);
                     EXPECT_GT(total, 1000u * 1024) << "the drive was filled to its last block";
                   }},
        HostileRun{
            "read-only font, palette and pictures, a missing one in a read-only folder",
            [](const HostileSetup& s) {
              for (const char* file : {"system/sserif.fon", "system/palette.pal", "system/ini/gfx.ini"})
                ReadOnly(s.C() / file);
              // The picture must go before its folder becomes read-only, since removing a file
              // needs write permission on the folder. The system folder itself stays writable, so
              // the index can still be written.
              fs::remove(s.C() / "system/gfx/apps.gif");
              for (const auto& entry : fs::directory_iterator(s.C() / "system/gfx")) ReadOnly(entry.path());
              ReadOnly(s.C() / "system/gfx");
            },
            TarnRun,
            0,
            {"System Font\n  ok", "Text boot sequence finished"},
            [](const HostileSetup& s) {
              EXPECT_TRUE(fs::exists(s.Shots() / "desktop.png"));
              // The run must do without the missing picture and not leave one behind.
              EXPECT_FALSE(fs::exists(s.C() / "system/gfx/apps.gif"));
            }},
        HostileRun{"the console reads from a drive that is all read-only",
                   [](const HostileSetup& s) {
                     s.Write("keep.ctl", std::string(100, 'k'));
                     // Folders turn read-only while the walk is still going on, which works
                     // because 0555 still lets it enter and list them. The iterator does not yield
                     // the top folder, hence the separate call after it.
                     for (const auto& entry : fs::recursive_directory_iterator(s.C())) ReadOnly(entry.path());
                     ReadOnly(s.C());
                   },
                   [](const HostileSetup& s) {
                     // Neither none.gif nor none.ctl exists. The "1" from the last line, with
                     // status 0, shows that the script went on past both.
                     return s.Rarido("run",
                                     "SetGraphicsMode 19\n"
                                     "LoadPaletteFile \"system/palette.pal\"\n"
                                     "LoadPicture 0 0 \"system/gfx/boot.gif\"\n"
                                     "LoadPicture 0 0 \"system/gfx/none.gif\"\n"
                                     "LoadControl \"none.ctl\"\n"
                                     "LoadControl \"keep.ctl\"\n"
                                     "print 1\n");
                   },
                   0,
                   {"1\n"},
                   nullptr},
        HostileRun{"a drive that may only be read",
                   [](const HostileSetup& s) {
                     // Unlike the case with read-only pictures, the system folder is locked here
                     // too, so index.dat cannot be written and the run must end with status 1.
                     for (const auto& entry : fs::recursive_directory_iterator(s.C())) ReadOnly(entry.path());
                     ReadOnly(s.C());
                   },
                   TarnRun,
                   1,
                   {"Building file index\nAccess denied - system\\index.dat\n"},
                   nullptr},
        HostileRun{"a drive with no room for the index",
                   [](const HostileSetup& s) { s.Write("filler.bin", std::string(1 << 20, 'f')); },
                   [](const HostileSetup& s) { return s.Tarn("--drive-space 1"); },
                   1,
                   {"Building file index\nDisk full - system\\index.dat\n"},
                   nullptr},
        HostileRun{"a save that finds no room keeps the old picture",
                   [](const HostileSetup& s) { s.Write("old.bmp", std::string(278, 'b')); },
                   [](const HostileSetup& s) {
                     return s.Rarido("run --drive-space 0",
                                     "SetGraphicsMode 19\nSavePicture 0 0 31 31 \"old.bmp\"\n");
                   },
                   1,
                   {"Disk full"},
                   [](const HostileSetup& s) {
                     // The content is compared in full, because a file of the right length could
                     // still have been partly overwritten.
                     std::ifstream in(s.C() / "old.bmp", std::ios::binary);
                     EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(278, 'b'));
                     EXPECT_EQ(Snapshot(s.C()).count("old.bmp"), 1u);
                   }}));

TEST(ScriptFiles, WhatIsNotAScriptIsRefusedWithStatus2) {
  testing_support::TemporaryDrive temp;
  fs::create_directories(temp.Root() / "folder");
  // The length is given because a string built from the literal alone would end at the NUL, after
  // 7 bytes. The 13 are 7 for the first line, 1 for the NUL and 5 for "quit" and its newline.
  temp.WriteFile("nul.txt", std::string("wait 1\n\0quit\n", 13));
  {
    // The inner block closes the stream, so the whole file is on disk before the runs start. Each
    // line has 1024 bytes with its newline, and 16,385 of them come to 16 MB plus 1024 bytes, just
    // over the limit.
    std::ofstream big(temp.Root() / "big.txt", std::ios::binary);
    const std::string line(1023, '#');
    for (int i = 0; i < 16 * 1024 + 1; ++i) big << line << '\n';
  }
  struct Case {
    std::string file;
    std::string message;
  };
  // /dev/zero never ends, so its NUL bytes have to be noticed before the reader looks for the end
  // of the file. none.txt is never created.
  const Case cases[] = {
      {(temp.Root() / "folder").string(), "is a folder, not a script"},
      {(temp.Root() / "nul.txt").string(), "holds NUL bytes, not a script"},
      {"/dev/zero", "holds NUL bytes, not a script"},
      {(temp.Root() / "big.txt").string(), "is larger than 16 MB, too large for a script"},
      {(temp.Root() / "none.txt").string(), "cannot be read"},
  };
  for (const Case& c : cases) {
    // Both executables must refuse a file with the same status and wording. These runs keep the
    // user of the tests, as no case here depends on permissions.
    for (const std::string& command :
         {std::string(TARN_EXECUTABLE) + " --headless --log off --drive " + ShellQuote(temp.Root().string()) +
              " --script " + ShellQuote(c.file),
          std::string(RARIDO_EXECUTABLE) + " run --drive " + ShellQuote(temp.Root().string()) + " " +
              ShellQuote(c.file)}) {
      SCOPED_TRACE(command);
      const auto result = RunCommand(command);
      EXPECT_EQ(result.status, 2) << result.output;
      EXPECT_NE(result.output.find(c.file + " " + c.message), std::string::npos) << result.output;
    }
  }
}

}  // namespace
