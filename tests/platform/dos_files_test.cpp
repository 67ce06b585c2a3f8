/*
 * Checks a DOS-style view of a host folder: name lookup, confinement to the root, byte access,
 * space accounting, saves, tree walks and the cleanup of leftovers. The tests seed a temporary
 * host folder, act on it through DosDrive, and for effects on disk look again from the host side,
 * so a mistake in name folding cannot hide itself. Failures are compared as message text, which
 * ErrorOf takes from the thrown DosError. Saves run in the order BeginSave, WriteAt, Commit, and
 * the target keeps its old bytes until the last step. Several tests need a host file system that
 * tells letter case apart and supports symbolic links.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryDrive;

// A drive with system/ini/gfx.ini, system/internet/ and a file at the root.
class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() : dosDrive(drive.Root()) {
    // The two lines are later read back as one text field and one number field, so their order and
    // line ends matter.
    drive.WriteFile("system/ini/gfx.ini", "bgcolour\r\n3\r\n");
    drive.WriteFile("system/internet/getnet.exe", "builtin getnet\r\n");
    // The mixed-case name shows whether results carry the host's spelling or the caller's. Its
    // five bytes are relied on as a length and a listed size.
    drive.WriteFile("Readme.TXT", "hello");
  }
  // Must stay declared before dosDrive: members are initialised in declaration order, and dosDrive
  // is built from drive.Root().
  TemporaryDrive drive;
  DosDrive dosDrive;
};

// Keeps the order in which ListEntries returned the entries, so callers test sorting as well as
// content.
std::vector<std::string> NamesIn(const DosDrive& dosDrive, const std::string& folder) {
  std::vector<std::string> names;
  for (const DosEntry& entry : dosDrive.ListEntries(folder)) names.push_back(entry.name);
  return names;
}

// An empty result means nothing was thrown, so comparing with a message also fails when the action
// succeeds. Only DosError is caught; another exception type escapes and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DosError& error) {
    return error.what();
  }
  return "";
}

TEST_F(DosFilesTest, PathsResolveCaseInsensitivelyToTheNamesOnTheHost) {
  struct Case {
    const char* dosPath;
    const char* hostPath;  // below the root
  };
  // The rows mix both separators, a drive letter, doubled separators, "." and ".." parts. In the
  // last row only the folders exist: they take the host's spelling, while the missing NEW.DAT
  // stays as typed.
  const Case cases[] = {
      {"system\\ini\\gfx.ini", "system/ini/gfx.ini"},     {"SYSTEM\\INI\\GFX.INI", "system/ini/gfx.ini"},
      {"System/Ini/Gfx.Ini", "system/ini/gfx.ini"},       {"C:\\system\\ini\\gfx.ini", "system/ini/gfx.ini"},
      {"c:/system//ini/./gfx.ini", "system/ini/gfx.ini"}, {"\\readme.txt", "Readme.TXT"},
      {"system\\..\\README.txt", "Readme.TXT"},           {"system\\ini\\NEW.DAT", "system/ini/NEW.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    // False lets the final part be missing, which the NEW.DAT row needs.
    EXPECT_EQ(dosDrive.HostPath(c.dosPath, false), dosDrive.Root() / c.hostPath);
  }
}

TEST_F(DosFilesTest, AnExactMatchWinsOverOneInAnotherCase) {
  // The two names differ only in case, so on a host that ignores case the second write would
  // replace the first and the test would mean nothing.
  drive.WriteFile("system/Data.txt", "upper");
  drive.WriteFile("system/data.txt", "lower");
  EXPECT_EQ(dosDrive.HostPath("system\\data.txt", true), dosDrive.Root() / "system/data.txt");
  EXPECT_EQ(dosDrive.HostPath("system\\Data.txt", true), dosDrive.Root() / "system/Data.txt");
}

TEST_F(DosFilesTest, ResolutionNeverLeavesTheRoot) {
  TemporaryDrive elsewhere;
  elsewhere.WriteFile("passwd", "secret");
  fs::create_directory_symlink(elsewhere.Root(), drive.Root() / "outside");
  // A link to a file, beside the link to a folder above: both kinds must be refused when their
  // target lies outside the root.
  fs::create_symlink(elsewhere.Root() / "passwd", drive.Root() / "system" / "passwd");
  // The counterpart that must keep working: its relative target stays below the root.
  fs::create_directory_symlink("system/ini", drive.Root() / "inside");
  // The target does not exist, so a plain open-for-create through this link would make a new file
  // outside the drive.
  fs::create_symlink(elsewhere.Root() / "created-through-link", drive.Root() / "dangling");
  // Held in a named string because the table below keeps only its c_str() pointer, which must stay
  // valid through the loop.
  const std::string hostAbsolute = (elsewhere.Root() / "passwd").string();
  struct Case {
    const char* dosPath;
    const char* error;
  };
  const Case cases[] = {
      {"..", "Path not found"},
      {"..\\x.txt", "Path not found"},
      {"system\\..\\..\\x.txt", "Path not found"},
      {"\\..\\etc\\passwd", "Path not found"},
      {hostAbsolute.c_str(), "Path not found"},
      {"D:\\x.txt", "Path not found"},
      {"outside\\x.txt", "Path not found"},
      {"outside", "Path not found"},
      {"system\\passwd", "Path not found"},
      {"dangling", "Path not found"},
      {"nosuch\\x.txt", "Path not found"},
      {"readme.txt\\x.txt", "Path not found"},
      {"a*b.txt", "Bad file name"},
      {"a?.txt", "Bad file name"},
      {"a|b", "Bad file name"},
      {"sys:tem", "Bad file name"},
      {"", "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    // The same bad path goes through three entry points. HostPath and OpenBinary must throw the
    // same error, while Exists must answer false without throwing, even for a malformed name.
    EXPECT_EQ(ErrorOf([&] { dosDrive.HostPath(c.dosPath, false); }), c.error);
    EXPECT_EQ(ErrorOf([&] { dosDrive.OpenBinary(c.dosPath); }), c.error);
    EXPECT_FALSE(dosDrive.Exists(c.dosPath));
  }
  // The one entry is passwd, written above. A second would mean that OpenBinary had created
  // something through a link.
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Root()), fs::directory_iterator()), 1)
      << "nothing was created outside the drive";
  // A link that stays inside the drive is followed.
  EXPECT_TRUE(dosDrive.Exists("inside\\gfx.ini"));
}

TEST_F(DosFilesTest, OpeningForByteAccessCreatesAMissingFile) {
  EXPECT_FALSE(drive.Exists("system/probe.qbp"));
  {
    // SYSTEM matches the existing folder and becomes system; Probe.QBP matches nothing, so its
    // typed case goes to disk.
    std::unique_ptr<DosFile> file = dosDrive.OpenBinary("SYSTEM\\Probe.QBP");
    EXPECT_EQ(file->Length(), 0);
    file->Close();
  }
  EXPECT_TRUE(drive.Exists("system/Probe.QBP")) << "a new name is created as written";
  EXPECT_TRUE(dosDrive.Exists("system\\probe.qbp"));
}

TEST_F(DosFilesTest, ReadAndWriteAtBytePositions) {
  std::unique_ptr<DosFile> file = dosDrive.OpenBinary("data.bin");
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  file->WriteAt(0, bytes);
  // Starts three bytes past the end: positions 5 to 7 become zeros, and the two bytes at 8 and 9
  // bring the length to 10.
  file->WriteAt(8, std::span<const uint8_t>(bytes, 2));
  EXPECT_EQ(file->Length(), 10);
  uint8_t back[16] = {};
  // The buffer has room for 16 bytes, but only 10 - 3 = 7 remain, so the read is short: 4, 5, 0,
  // 0, 0, 1, 2. Hence back[5] is the byte at position 8.
  EXPECT_EQ(file->ReadAt(3, back), 7u);
  EXPECT_EQ(back[0], 4);
  EXPECT_EQ(back[1], 5);
  EXPECT_EQ(back[2], 0);
  EXPECT_EQ(back[5], 1);
  // Reading exactly at the end gives zero bytes and is not an error.
  EXPECT_EQ(file->ReadAt(10, back), 0u);
  file->Close();
  EXPECT_EQ(ErrorOf([&] { file->Length(); }), "Bad file mode");
  // The explicit length 10 is needed because the literal contains zero bytes, where a plain
  // conversion to string would stop.
  EXPECT_EQ(drive.ReadFile("data.bin"), std::string("\1\2\3\4\5\0\0\0\1\2", 10));
}

TEST_F(DosFilesTest, OutputTruncatesOrAppends) {
  drive.WriteFile("log.txt", "old");
  // True keeps the old three bytes, so writing at 3 appends. The unnamed file object is destroyed
  // at the end of the statement, before the host-side check reads the file.
  dosDrive.OpenOutput("LOG.TXT", true)
      ->WriteAt(3, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("+"), 1));
  EXPECT_EQ(drive.ReadFile("log.txt"), "old+");
  dosDrive.OpenOutput("LOG.TXT", false)->Close();
  EXPECT_EQ(drive.ReadFile("log.txt"), "");
}

TEST_F(DosFilesTest, DeleteRenameAndTheirErrors) {
  EXPECT_EQ(ErrorOf([&] { dosDrive.Delete("nosuch.txt"); }), "File not found");
  EXPECT_EQ(ErrorOf([&] { dosDrive.Delete("system"); }), "Permission denied");
  EXPECT_EQ(ErrorOf([&] { dosDrive.Rename("nosuch.txt", "x.txt"); }), "File not found");
  drive.WriteFile("other.txt", "x");
  // OTHER.TXT folds to the existing other.txt, so the rename is refused even though no host file
  // has that exact spelling. The source must survive the refusal.
  EXPECT_EQ(ErrorOf([&] { dosDrive.Rename("readme.txt", "OTHER.TXT"); }), "File already exists");
  EXPECT_EQ(drive.ReadFile("Readme.TXT"), "hello");

  dosDrive.Rename("README.TXT", "system\\moved.txt");
  EXPECT_FALSE(drive.Exists("Readme.TXT"));
  EXPECT_EQ(drive.ReadFile("system/moved.txt"), "hello");
  // A change of letter case only renames the file to the new spelling.
  dosDrive.Rename("system\\moved.txt", "system\\MOVED.TXT");
  // The order ignores case: in plain byte order MOVED.TXT would come before ini.
  EXPECT_EQ(NamesIn(dosDrive, "system"), (std::vector<std::string>{"ini", "internet", "MOVED.TXT"}));
  dosDrive.Delete("System\\Moved.txt");
  EXPECT_FALSE(dosDrive.Exists("system\\moved.txt"));
}

TEST_F(DosFilesTest, CurrentDirectoryChangesAndRelativePathsFollowIt) {
  EXPECT_EQ(dosDrive.CurrentDirectory(), "\\");
  dosDrive.ChangeDirectory("SYSTEM");
  // The directory is reported in the host's spelling, not as the caller typed it.
  EXPECT_EQ(dosDrive.CurrentDirectory(), "\\system");
  dosDrive.ChangeDirectory("Internet");
  EXPECT_EQ(dosDrive.CurrentDirectory(), "\\system\\internet");
  EXPECT_TRUE(dosDrive.Exists("getnet.exe"));
  EXPECT_TRUE(dosDrive.Exists("..\\ini\\gfx.ini"));
  EXPECT_TRUE(dosDrive.Exists("\\readme.txt"));
  struct Case {
    const char* path;
    const char* error;
  };
  // From two levels down, the first two ".." parts reach the root and the third would leave it. An
  // empty path is "Path not found" here, whereas HostPath calls it "Bad file name".
  const Case failures[] = {{"nosuch", "Path not found"},
                           {"getnet.exe", "Path not found"},
                           {"..\\..\\..", "Path not found"},
                           {"", "Path not found"}};
  for (const Case& c : failures) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ErrorOf([&] { dosDrive.ChangeDirectory(c.path); }), c.error);
    // A failed change must leave the current directory as it was, or later relative paths would
    // resolve from the wrong folder.
    EXPECT_EQ(dosDrive.CurrentDirectory(), "\\system\\internet");
  }
  dosDrive.ChangeDirectory("..");
  dosDrive.ChangeDirectory("..");
  EXPECT_EQ(dosDrive.CurrentDirectory(), "\\");
  dosDrive.ChangeDirectory("c:\\system\\ini");
  EXPECT_EQ(dosDrive.CurrentDirectory(), "\\system\\ini");
  dosDrive.ChangeDirectory("\\");
  EXPECT_EQ(dosDrive.CurrentDirectory(), "\\");
}

TEST_F(DosFilesTest, ExistsIsDirectoryAndList) {
  EXPECT_TRUE(dosDrive.Exists("system"));
  EXPECT_TRUE(dosDrive.IsDirectory("SYSTEM\\INI"));
  EXPECT_FALSE(dosDrive.IsDirectory("readme.txt"));
  EXPECT_FALSE(dosDrive.Exists("nosuch.txt"));
  drive.WriteFile("b.txt", "");
  drive.WriteFile("A.txt", "");
  // Folders are sorted among the files, and case is ignored: byte order would put Readme.TXT
  // before b.txt.
  EXPECT_EQ(NamesIn(dosDrive, "\\"), (std::vector<std::string>{"A.txt", "b.txt", "Readme.TXT", "system"}));
  EXPECT_EQ(ErrorOf([&] { dosDrive.ListEntries("readme.txt"); }), "Path not found");
}

TEST_F(DosFilesTest, OpenInputNeedsAnExistingFile) {
  // The three errors differ by what is wrong: a missing last part is "File not found", a missing
  // folder on the way is "Path not found", and a folder in place of a file is "Permission denied".
  EXPECT_EQ(ErrorOf([&] { dosDrive.OpenInput("system\\ini\\none.ini"); }), "File not found");
  EXPECT_EQ(ErrorOf([&] { dosDrive.OpenInput("system\\none\\gfx.ini"); }), "Path not found");
  EXPECT_EQ(ErrorOf([&] { dosDrive.OpenInput("system"); }), "Permission denied");
  EXPECT_FALSE(drive.Exists("system/ini/none.ini"));
  std::unique_ptr<DosInputFile> file = dosDrive.OpenInput("SYSTEM\\INI\\GFX.INI");
  EXPECT_EQ(file->ReadTextField(), "bgcolour");
  EXPECT_EQ(file->ReadNumberField(), 3);
  // The line end after the last field must not count as more input.
  EXPECT_TRUE(file->AtEnd());
}

// The span borrows the string's memory. A temporary string lives only until the end of the full
// statement, so use the result inside the same call and do not store it.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The names in a host folder, to see that nothing was left beside a file.
std::vector<std::string> HostNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no specified order, so they are sorted to make comparisons
  // stable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(DosFilesTest, OpenExistingReadsWithoutCreatingOrWriting) {
  // A missing file gives a null pointer rather than an error, so callers must test the result. A
  // missing folder, checked below, still throws.
  EXPECT_EQ(dosDrive.OpenExisting("system\\none.gif"), nullptr);
  EXPECT_FALSE(drive.Exists("system/none.gif"));
  EXPECT_EQ(ErrorOf([&] { dosDrive.OpenExisting("nosuch\\none.gif"); }), "Path not found");
  EXPECT_EQ(ErrorOf([&] { dosDrive.OpenExisting("system"); }), "Permission denied");
  std::unique_ptr<DosFile> file = dosDrive.OpenExisting("README.TXT");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Length(), 5);
  uint8_t back[5] = {};
  EXPECT_EQ(file->ReadAt(0, back), 5u);
  EXPECT_EQ(back[4], 'o');
  EXPECT_EQ(ErrorOf([&] { file->WriteAt(0, Bytes("x")); }), "Permission denied");
  EXPECT_EQ(drive.ReadFile("Readme.TXT"), "hello");
}

TEST(DriveSpace, WritesPastTheCapacityFailWithDiskFullAndWriteNothing) {
  TemporaryDrive drive;
  drive.WriteFile("old.dat", std::string(100, 'o'));
  // With 100 bytes already on disk, a capacity of 110 leaves room for exactly 10 more.
  DosDrive dosDrive(drive.Root(), 110);
  EXPECT_EQ(dosDrive.UsedBytes(), 100u);
  std::unique_ptr<DosFile> file = dosDrive.OpenBinary("new.dat");
  file->WriteAt(0, Bytes("123456"));
  // 106 bytes are in use, and five more would make 111. The write is refused whole; the four bytes
  // that would fit are not written.
  EXPECT_EQ(ErrorOf([&] { file->WriteAt(6, Bytes("abcde")); }), "Disk full");
  EXPECT_EQ(file->Length(), 6) << "a failed write adds nothing";
  // Overwriting in place needs no room; a write past the end counts the gap.
  file->WriteAt(0, Bytes("ABCDEF"));
  // Writing one byte at 20 would grow the file from 6 to 21, so it costs 15 bytes. Counting only
  // the byte itself would wrongly let it through, as 107 is below 110.
  EXPECT_EQ(ErrorOf([&] { file->WriteAt(20, Bytes("x")); }), "Disk full");
  // 106 + 4 = 110: filling the drive exactly is allowed. The next check runs before Close, so the
  // count must include the growth of an open file.
  file->WriteAt(6, Bytes("1234"));
  EXPECT_EQ(dosDrive.UsedBytes(), 110u);
  file->Close();
  EXPECT_EQ(drive.ReadFile("new.dat"), "ABCDEF1234");

  // Deleting and truncating give the room back.
  dosDrive.Delete("old.dat");
  EXPECT_EQ(dosDrive.UsedBytes(), 10u);
  dosDrive.OpenOutput("new.dat", false)->Close();
  EXPECT_EQ(dosDrive.UsedBytes(), 0u);
  dosDrive.OpenBinary("big.dat")->WriteAt(0, Bytes(std::string(110, 'b')));
  EXPECT_EQ(dosDrive.UsedBytes(), 110u);
}

TEST(DriveSpace, WithoutACapacityTheDriveHas64MegabytesMoreThanItHolds) {
  TemporaryDrive drive;
  drive.WriteFile("a.dat", std::string(1000, 'a'));
  drive.WriteFile("sub/b.dat", std::string(24, 'b'));
  // A link to the root itself: following it would count the files again or never finish.
  fs::create_directory_symlink(".", drive.Root() / "loop");
  const DosDrive dosDrive(drive.Root());
  EXPECT_EQ(dosDrive.UsedBytes(), 1024u) << "each file counts once, links are not followed";
  // 64u << 20 is 67108864, so the default capacity here is 67109888 bytes.
  EXPECT_EQ(dosDrive.Capacity(), 1024u + (64u << 20));
}

TEST(SafeSave, ACommittedSaveReplacesTheFileAndLeavesNothingBeside) {
  struct Case {
    const char* name;
    const char* old;  // nullptr: no file before
    SaveStart start;
    std::string written;  // at position 0
    std::string expected;
  };
  // The start mode decides what lies past the new bytes. With OldBytes, writing "NEW" over "old
  // contents" replaces three bytes and keeps " contents"; with Empty, nothing of the old file
  // remains.
  const Case cases[] = {
      {"new file", nullptr, SaveStart::Empty, "new", "new"},
      {"shorter over longer", "old contents", SaveStart::Empty, "new", "new"},
      {"the old bytes past the new ones stay", "old contents", SaveStart::OldBytes, "NEW", "NEW contents"},
      {"old bytes of a missing file", nullptr, SaveStart::OldBytes, "new", "new"},
      {"an empty save", "old", SaveStart::Empty, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDrive drive;
    if (c.old) drive.WriteFile("sub/target.dat", c.old);
    // BeginSave needs the folder to exist, and the rows without an old file have not made it yet.
    fs::create_directories(drive.Root() / "sub");
    DosDrive dosDrive(drive.Root());
    std::unique_ptr<DosSaveFile> save = dosDrive.BeginSave("SUB\\target.dat", c.start);
    // For the empty save this passes a span of zero bytes, which must be accepted.
    save->WriteAt(0, Bytes(c.written));
    if (c.old) {
      EXPECT_EQ(drive.ReadFile("sub/target.dat"), c.old) << "the old file stays until the commit";
    }
    save->Commit();
    EXPECT_EQ(drive.ReadFile("sub/target.dat"), c.expected);
    EXPECT_EQ(HostNames(drive.Root() / "sub"), std::vector<std::string>{"target.dat"});
    // After the commit only the final size counts; neither the replaced file nor the working copy
    // may stay in the total.
    EXPECT_EQ(dosDrive.UsedBytes(), c.expected.size());
  }
}

TEST(SafeSave, AFailedOrAbandonedSaveKeepsTheOldFile) {
  TemporaryDrive drive;
  drive.WriteFile("pic.bmp", std::string(278, 'p'));
  DosDrive dosDrive(drive.Root(), 300);
  {
    std::unique_ptr<DosSaveFile> save = dosDrive.BeginSave("pic.bmp", SaveStart::Empty);
    save->WriteAt(0, Bytes(std::string(20, 'n')));
    // 278 + 20 leaves 2 bytes free, so ten more fail. Leaving the block then destroys the save
    // without a commit.
    EXPECT_EQ(ErrorOf([&] { save->WriteAt(20, Bytes(std::string(10, 'n'))); }), "Disk full");
  }
  {
    std::unique_ptr<DosSaveFile> save = dosDrive.BeginSave("pic.bmp", SaveStart::Empty);
    // These 15 bytes fit only if the first save gave back its 20: 278 + 15 = 293, but 278 + 20 +
    // 15 = 313 would pass the 300 limit.
    save->WriteAt(0, Bytes("never committed"));
    save->Close();
    // Closing gives the save up, so a later Commit must be refused and not replace the file.
    EXPECT_EQ(ErrorOf([&] { save->Commit(); }), "Bad file mode");
  }
  // Old file and copy exist side by side until the commit, so starting from the old bytes needs
  // 278 + 278 = 556 bytes and fails before any write.
  EXPECT_EQ(ErrorOf([&] { dosDrive.BeginSave("pic.bmp", SaveStart::OldBytes); }), "Disk full");
  EXPECT_EQ(drive.ReadFile("pic.bmp"), std::string(278, 'p'));
  EXPECT_EQ(HostNames(drive.Root()), std::vector<std::string>{"pic.bmp"});
  EXPECT_EQ(dosDrive.UsedBytes(), 278u);
}

TEST_F(DosFilesTest, ASaveThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
  fs::create_symlink("system/ini/gfx.ini", drive.Root() / "settings.ini");
  std::unique_ptr<DosSaveFile> save = dosDrive.BeginSave("settings.ini", SaveStart::Empty);
  save->WriteAt(0, Bytes("theme\r\nbeos\r\n"));
  save->Commit();
  // Replacing by the link's own name would turn the link into a plain file and leave gfx.ini with
  // its old text.
  EXPECT_TRUE(fs::is_symlink(drive.Root() / "settings.ini"));
  EXPECT_EQ(drive.ReadFile("system/ini/gfx.ini"), "theme\r\nbeos\r\n");
  EXPECT_EQ(ErrorOf([&] { dosDrive.BeginSave("system", SaveStart::Empty); }), "Permission denied");
  EXPECT_EQ(ErrorOf([&] { dosDrive.BeginSave("nosuch\\x.dat", SaveStart::Empty); }), "Path not found");
}

TEST_F(DosFilesTest, EntriesTellFoldersLinksAndSizesAndLeaveOutLinksThatLeadOut) {
  TemporaryDrive elsewhere;
  fs::create_directory_symlink(elsewhere.Root(), drive.Root() / "outside");
  fs::create_symlink("nowhere", drive.Root() / "dangling");
  fs::create_directory_symlink("system", drive.Root() / "again");
  const std::vector<DosEntry> entries = dosDrive.ListEntries("\\");
  // Of the five names in the root, outside and dangling are dropped, as neither leads to something
  // inside the drive.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "again");
  EXPECT_TRUE(entries[0].isDirectory);
  // A link to a folder carries both flags: isDirectory tells of the target, isLink of the name
  // itself.
  EXPECT_TRUE(entries[0].isLink);
  EXPECT_EQ(entries[1].name, "Readme.TXT");
  EXPECT_FALSE(entries[1].isDirectory);
  EXPECT_EQ(entries[1].size, 5);
  EXPECT_EQ(entries[2].name, "system");
  EXPECT_FALSE(entries[2].isLink);
  // A link and its folder are the same folder.
  const DosEntry system = dosDrive.Describe("SYSTEM");
  // Device and inode are compared together, because an inode number is unique only within one file
  // system.
  EXPECT_EQ(std::pair(system.device, system.inode), std::pair(entries[0].device, entries[0].inode));
  EXPECT_EQ(ErrorOf([&] { dosDrive.Describe("none"); }), "File not found");
}

// Several host names that fold to one DOS name: the exact spelling asked for
// wins, otherwise the first in byte order, and every operation reaches the
// same file; a listing shows that one only.
struct FoldedCase {
  const char* asked;
  const char* reached;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it the struct would be shown as raw bytes.
void PrintTo(const FoldedCase& c, std::ostream* out) { *out << c.asked; }

class FoldedNames : public ::testing::TestWithParam<FoldedCase> {
 protected:
  FoldedNames() : dosDrive(drive.Root()) {
    // Each file contains its own name, so the bytes read back tell which of the three was opened.
    for (const char* name : {"b.TXT", "B.txt", "b.txt"}) drive.WriteFile(std::string("f/") + name, name);
  }
  TemporaryDrive drive;
  DosDrive dosDrive;
};

TEST_P(FoldedNames, EveryOperationReachesTheSameHostFile) {
  const std::string asked = std::string("f\\") + GetParam().asked;
  const std::string reached = GetParam().reached;
  EXPECT_EQ(dosDrive.HostPath(asked, true), dosDrive.Root() / "f" / reached);
  std::unique_ptr<DosFile> file = dosDrive.OpenExisting(asked);
  std::string bytes(static_cast<size_t>(file->Length()), '\0');
  file->ReadAt(0, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  file->Close();
  EXPECT_EQ(bytes, reached);
  EXPECT_EQ(dosDrive.Describe(asked).name, reached);
  dosDrive.Rename(asked, "f\\moved.txt");
  EXPECT_EQ(drive.ReadFile("f/moved.txt"), reached);
  // Puts the file back under its old name on the host side, so that Delete again chooses among all
  // three spellings.
  fs::rename(drive.Root() / "f/moved.txt", drive.Root() / "f" / reached);
  dosDrive.Delete(asked);
  // Exactly the reached file may be gone; the other two spellings must be untouched.
  for (const char* name : {"b.TXT", "B.txt", "b.txt"})
    EXPECT_EQ(drive.Exists(std::string("f/") + name), name != reached) << name;
}

INSTANTIATE_TEST_SUITE_P(Spellings, FoldedNames,
                         ::testing::Values(FoldedCase{"b.txt", "b.txt"}, FoldedCase{"b.TXT", "b.TXT"},
                                           FoldedCase{"B.txt", "B.txt"}, FoldedCase{"B.TXT", "B.txt"},
                                           FoldedCase{"b.Txt", "B.txt"}));

// TEST_F runs this once, without a parameter, so GetParam must not be called here.
TEST_F(FoldedNames, AListingShowsTheFirstInByteOrderOnly) {
  drive.WriteFile("f/c.txt", "");
  EXPECT_EQ(NamesIn(dosDrive, "f"), (std::vector<std::string>{"B.txt", "c.txt"}));
}

TEST_F(DosFilesTest, HostNamesADosNameCannotHoldAreNotSeen) {
  // The host allows these names, but each holds a control character or one that DOS paths reserve,
  // such as the backslash, wildcards or the colon.
  const std::string unseen[] = {"cr\r.EXE", "a\\b.EXE",  "st*r.EXE",    "q?.EXE",    "co:lon.EXE", "lt<.EXE",
                                "gt>.EXE",  "pi|pe.EXE", "quo\"te.EXE", "tab\t.EXE", "del\x7f.EXE"};
  for (const std::string& name : unseen) drive.WriteFile("programs/" + name, "builtin calc\r\n");
  drive.WriteFile("programs/ok.EXE", "builtin calc\r\n");
  EXPECT_EQ(NamesIn(dosDrive, "programs"), std::vector<std::string>{"ok.EXE"});
  std::vector<std::string> walked;
  // WalkTree takes two callbacks: one receives each folder's path with its entries, the other the
  // path of a folder it cannot read. Here a call to the second fails the test.
  dosDrive.WalkTree(
      "programs",
      [&](const std::string&, const std::vector<DosEntry>& entries) {
        for (const DosEntry& entry : entries) walked.push_back(entry.name);
      },
      [](const std::string& path) { ADD_FAILURE() << path; });
  EXPECT_EQ(walked, std::vector<std::string>{"ok.EXE"});
  for (const std::string& name : unseen)
    EXPECT_TRUE(IsDosVisibleName("ok.EXE") && !IsDosVisibleName(name)) << name;
}

TEST(WalkTree, VisitsEveryFolderOfADeepTreeOnceInListingOrder) {
  TemporaryDrive drive;
  constexpr int kLevels = 1000;
  drive.MakeDeepFolders("deep", "d", kLevels);
  drive.WriteFile("deep/a/y.EXE", "");
  const DosDrive dosDrive(drive.Root());
  std::vector<std::string> paths;
  dosDrive.WalkTree(
      "deep", [&](const std::string& path, const std::vector<DosEntry>&) { paths.push_back(path); },
      [](const std::string& path) { ADD_FAILURE() << path; });
  // The start folder, its subfolder a, and the 1000 nested d folders make 1002 visits. The file
  // y.EXE adds none.
  ASSERT_EQ(paths.size(), static_cast<size_t>(kLevels + 2));
  // Paths are reported in full with the drive letter, although the walk was started with a
  // relative name.
  EXPECT_EQ(paths[0], "C:\\deep");
  EXPECT_EQ(paths[1], "C:\\deep\\a");
  std::string deepest = "C:\\deep";
  for (int level = 0; level < kLevels; ++level) deepest += "\\d";
  EXPECT_EQ(paths.back(), deepest);
}

TEST(WalkTree, AFolderWhoseHostPathIsTooLongIsReportedOnceAndTheRestListed) {
  TemporaryDrive drive;
  // Folders of 200-letter names, deep enough that their host path passes
  // PATH_MAX.
  constexpr int kLevels = 30;
  // Each level adds 201 characters with its separator, so 30 levels make 6030, well past the 4096
  // that Linux uses for PATH_MAX.
  drive.MakeDeepFolders("long", std::string(200, 'n'), kLevels);
  const DosDrive dosDrive(drive.Root());
  int visited = 0;
  std::vector<std::string> unreadable;
  dosDrive.WalkTree(
      "long", [&](const std::string&, const std::vector<DosEntry>&) { ++visited; },
      [&](const std::string& path) { unreadable.push_back(path); });
  // The walk cannot see below the unreadable folder, so the deeper levels produce no reports of
  // their own.
  ASSERT_EQ(unreadable.size(), 1u);
  // The limit applies to the host path, while the reported path is the DOS one without the host
  // root; the root's length is therefore taken off.
  EXPECT_GT(unreadable[0].size(), static_cast<size_t>(PATH_MAX) - drive.Root().string().size());
  EXPECT_GT(visited, 10);
  // A walk that reached everything would make kLevels + 1 visits, the start folder included.
  EXPECT_LT(visited, kLevels + 1);
}

TEST(LeftoverSaves, OnlyOurOwnTemporaryNamesAreRemoved) {
  TemporaryDrive drive;
  // The removed names have ~SAV, four hex digits and an extension, in either case, or a file name
  // followed by .tarn-, digits and .tmp. They are found in subfolders too.
  const char* const leftovers[] = {"~SAV1A2B.TMP", "system/~sav00ff.qbp", "pics/a.png.tarn-123.tmp",
                                   "system/ini/~SAVBEEF.PAL"};
  // Near misses: too few digits, letters that are not hex, a longer extension, no number or a
  // broken one after .tarn-, and no file name in front of it.
  const char* const kept[] = {"~SAV12.TMP", "~SAVXYZW.TMP",       "~SAV1234.TMPX",
                              "user.tmp",   "a.tarn-.tmp",        "a.tarn-12x.tmp",
                              "~SAVE.TXT",  "system/ini/gfx.ini", ".tarn-123.tmp"};
  for (const char* name : leftovers) drive.WriteFile(name, "left");
  for (const char* name : kept) drive.WriteFile(name, "kept");
  // A folder is kept even though its name fits the pattern.
  fs::create_directories(drive.Root() / "~SAV9999.TMP");
  RemoveLeftoverSaves(drive.Root());
  for (const char* name : leftovers) EXPECT_FALSE(drive.Exists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(drive.Exists(name)) << name;
  EXPECT_TRUE(fs::is_directory(drive.Root() / "~SAV9999.TMP"));
}

TEST(LeftoverSaves, AScratchFileIsRemovedWithItsRecordOnceItsProcessIsGone) {
  TemporaryDrive drive;
  // A record is the scratch file's name with this suffix, which carries the number of the owning
  // process.
  const std::string ended = ":scratch-of-" + std::to_string(testing_support::EndedProcessId());
  // The test's own process is certain to be running during the cleanup.
  const std::string running = ":scratch-of-" + std::to_string(::getpid());
  // A killed box's file and its record, in the root and in a folder.
  for (const char* name : {"t~e~m~p~.qbp", "apps/t~e~m~p1.qbp"}) {
    drive.WriteFile(name, "screen");
    drive.WriteFile(name + ended, "");
  }
  // A box that is still shown, a user's file of the box's name, a record
  // whose file was never made, a record beside a link.
  drive.WriteFile("t~e~m~p2.qbp", "shown");
  drive.WriteFile("t~e~m~p2.qbp" + running, "");
  // Has the same base name as a removed file but no record beside it; the name alone must not be
  // enough to delete it.
  drive.WriteFile("system/t~e~m~p~.qbp", "the user's");
  drive.WriteFile("never.qbp" + ended, "");
  // The link leads to a file still in use, so the cleanup must remove neither the link nor its
  // target.
  fs::create_symlink("t~e~m~p2.qbp", drive.Root() / "link.qbp");
  drive.WriteFile("link.qbp" + ended, "");
  RemoveLeftoverSaves(drive.Root());
  for (const std::string name : {"t~e~m~p~.qbp", "apps/t~e~m~p1.qbp"}) {
    EXPECT_FALSE(drive.Exists(name)) << name;
    EXPECT_FALSE(drive.Exists(name + ended)) << name;
  }
  EXPECT_EQ(drive.ReadFile("t~e~m~p2.qbp"), "shown");
  EXPECT_TRUE(drive.Exists("t~e~m~p2.qbp" + running));
  EXPECT_EQ(drive.ReadFile("system/t~e~m~p~.qbp"), "the user's");
  EXPECT_FALSE(drive.Exists("never.qbp" + ended));
  EXPECT_TRUE(fs::is_symlink(drive.Root() / "link.qbp"));
}

TEST(ScratchFiles, TheRecordIsHiddenFromTheDosSideAndGoesWithTheFile) {
  TemporaryDrive drive;
  DosDrive dos(drive.Root());
  // The record is made before the file is opened; if the process ends in between, a record without
  // a file is left, which RemoveLeftoverSaves also clears.
  dos.BeginScratchFile("t~e~m~p~.qbp");
  dos.OpenBinary("t~e~m~p~.qbp")->Close();
  std::vector<std::string> names;
  for (const DosEntry& entry : dos.ListEntries("\\")) names.push_back(entry.name);
  EXPECT_EQ(names, std::vector<std::string>{"t~e~m~p~.qbp"});
  dos.EndScratchFile("t~e~m~p~.qbp");
  // Counted on the host, because a DOS listing hides names with a colon and would not show a
  // record left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(drive.Root()), fs::directory_iterator()), 0);
}

TEST(DosErrors, StandardMessages) {
  struct Case {
    DosErrorCode code;
    const char* message;
  };
  // Other tests compare errors by these exact texts, so a changed wording shows up there as well.
  const Case cases[] = {
      {DosErrorCode::FileNotFound, "File not found"},         {DosErrorCode::PathNotFound, "Path not found"},
      {DosErrorCode::InputPastEnd, "Input past end of file"}, {DosErrorCode::BadFileName, "Bad file name"},
      {DosErrorCode::PermissionDenied, "Permission denied"},  {DosErrorCode::DiskFull, "Disk full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const DosError error(c.code);
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(error.Status(), 1);
  }
}

}  // namespace
}  // namespace rarido::platform
