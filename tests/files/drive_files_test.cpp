// The drive calls of a program: what they give on a small drive, and every
// error coming back as a result with the DOS message instead of ending the
// program.

#include "library/files/drive_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

// Fills a temporary drive with mixed-case names straight on the host, not through the drive calls
// under test. The files are written in the constructor body, so both members already exist by
// then. The library holds on to the machine inside test, so test must stay declared before lib: it
// is then built first and destroyed last.
struct DriveLibrary {
  DriveLibrary() {
    test.drive.WriteFile("Apps/Calc.txt", "12345");
    test.drive.WriteFile("Apps/write.ini", "");
    test.drive.WriteFile("readme.TXT", "hallo");
    test.drive.WriteFile("bad?name", "x");  // a name DOS refuses
  }
  testing_support::TestMachine test;
  rarido::Library lib{*test.machine};
};

TEST(DriveFiles, ListsAFolderInAnyCaseWithTheNamesAsTheyAre) {
  DriveLibrary d;
  std::vector<rarido::DriveEntry> entries;
  // The same folder in another case, with a drive letter, with slashes at both ends, and by way of
  // the parent folder. All four spellings must give the same list.
  for (const char* folder : {"apps", "C:\\APPS", "/Apps/", "apps\\..\\apps"}) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(rarido::ListFolder(d.lib, folder, entries));
    // The vector is reused by every pass, so a count of 2 each time also shows that a listing
    // replaces the old entries instead of adding to them.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Calc.txt");
    EXPECT_FALSE(entries[0].folder);
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_EQ(entries[1].name, "write.ini");
    EXPECT_EQ(entries[1].size, 0);
  }
  ASSERT_TRUE(rarido::ListFolder(d.lib, "", entries));
  std::vector<std::string> names;
  for (const rarido::DriveEntry& entry : entries) names.push_back(entry.name);
  // Four files were written, but the root lists two names: the two under Apps show up as their
  // folder, and the name with the question mark is left out.
  EXPECT_EQ(names, (std::vector<std::string>{"Apps", "readme.TXT"}));
  EXPECT_TRUE(entries[0].folder);
  EXPECT_EQ(entries[0].size, 0);
}

TEST(DriveFiles, ReadsWritesRenamesAndDeletes) {
  DriveLibrary d;
  std::string bytes;
  ASSERT_TRUE(rarido::ReadDriveFile(d.lib, "APPS\\CALC.TXT", bytes));
  EXPECT_EQ(bytes, "12345");
  // The length is given because the bytes hold a zero; without it the string would end after the
  // first letter.
  const std::string binary("a\0b\r\n\xff", 6);
  ASSERT_TRUE(rarido::WriteDriveFile(d.lib, "apps\\new.bin", binary));
  EXPECT_EQ(d.test.drive.ReadFile("Apps/new.bin"), binary);
  // Writing a file anew keeps its name as it is on the drive.
  ASSERT_TRUE(rarido::WriteDriveFile(d.lib, "README.txt", "neu"));
  EXPECT_EQ(d.test.drive.ReadFile("readme.TXT"), "neu");
  ASSERT_TRUE(rarido::RenameDriveFile(d.lib, "apps/new.bin", "apps/old.bin"));
  EXPECT_FALSE(rarido::DriveFileExists(d.lib, "apps/new.bin"));
  EXPECT_TRUE(rarido::DriveFileExists(d.lib, "APPS/OLD.BIN"));
  ASSERT_TRUE(rarido::DeleteDriveFile(d.lib, "Apps\\Old.Bin"));
  EXPECT_FALSE(d.test.drive.Exists("Apps/old.bin"));
  // A folder counts as existing too, although reading one as a file fails.
  EXPECT_TRUE(rarido::DriveFileExists(d.lib, "apps"));
}

TEST(DriveFiles, GivesEachErrorAsItsMessage) {
  DriveLibrary d;
  std::string bytes = "kept";
  std::vector<rarido::DriveEntry> entries{{"kept", false, 1}};
  // The calls run in order while this array is built, before the loop looks at any result. They
  // share bytes and entries, so the checks after the loop cover every failed read and listing at
  // once.
  const struct {
    const char* what;
    rarido::DriveResult result;
    const char* message;
  } cases[] = {
      {"listing a missing folder", rarido::ListFolder(d.lib, "games", entries), "Path not found"},
      {"listing a file", rarido::ListFolder(d.lib, "readme.txt", entries), "Path not found"},
      {"listing above the root", rarido::ListFolder(d.lib, "..\\..", entries), "Path not found"},
      {"reading a missing file", rarido::ReadDriveFile(d.lib, "gone.txt", bytes), "File not found"},
      {"reading a folder", rarido::ReadDriveFile(d.lib, "apps", bytes), "File not found"},
      {"writing into a missing folder", rarido::WriteDriveFile(d.lib, "games\\x.txt", "x"), "Path not found"},
      {"deleting a missing file", rarido::DeleteDriveFile(d.lib, "gone.txt"), "File not found"},
      {"renaming a missing file", rarido::RenameDriveFile(d.lib, "gone.txt", "x.txt"), "File not found"},
      {"renaming onto a file", rarido::RenameDriveFile(d.lib, "readme.txt", "apps\\calc.txt"),
       "File already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.result);
    EXPECT_EQ(c.result.message, c.message);
  }
  // A failed call leaves the caller's results and the drive alone.
  EXPECT_EQ(bytes, "kept");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "kept");
  EXPECT_EQ(d.test.drive.ReadFile("readme.TXT"), "hallo");
  // A path that leads above the root is answered with a plain no.
  EXPECT_FALSE(rarido::DriveFileExists(d.lib, "..\\outside"));
}

TEST(DriveFiles, AWriteThatFailsKeepsTheOldFile) {
  testing_support::TestMachine test;
  test.drive.WriteFile("keep.txt", "old");
  rarido::platform::MachineSettings settings = testing_support::TestSettings(test.drive.Root());
  settings.driveCapacity = 10;
  // A second machine on the same folder, now with a capacity of 10. The 100 bytes cannot fit, and
  // the 3 old ones must survive the attempt.
  rarido::platform::Machine machine(settings);
  rarido::Library lib(machine);
  const rarido::DriveResult result = rarido::WriteDriveFile(lib, "keep.txt", std::string(100, 'x'));
  EXPECT_FALSE(result);
  EXPECT_EQ(result.message, "Disk full");
  EXPECT_EQ(test.drive.ReadFile("keep.txt"), "old");
}

}  // namespace
