// The static files of the sample drive, and its index batch file run by the
// machine's own command interpreter on a copy of the built drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/test_machine.h"
#include "tools/file_io.h"
#include "tools/shell_palette.h"

namespace {

namespace fs = std::filesystem;

// Lines of a DOS text file; false when a line ends without CR LF.
bool DosLines(const std::string& text, std::vector<std::string>& lines) {
  // Clearing first lets callers reuse a vector. After a false return it holds the lines read
  // before the bad one, and empty text gives true with no lines.
  lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    // For "a\r\nb\r\n" the first end is 1, the line is "a" and the next start is 3. Text after the
    // last CR LF finds no end and is refused.
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return false;
    const std::string line = text.substr(start, end - start);
    // A lone CR or LF would otherwise hide inside a line that does end properly.
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    lines.push_back(line);
    start = end + 2;
  }
  return true;
}

TEST(SampleDrive, SettingsAreTenDosLinesEndingAfterTheLastValue) {
  const std::string ini = assets::ReadWholeFile(TARN_BUILT_DRIVE "/system/ini/gfx.ini");
  std::vector<std::string> lines;
  ASSERT_TRUE(DosLines(ini, lines)) << "every line ends with CR LF";
  // Names and values alternate, one per line, so the order counts as well as the content. The
  // colours come from the tools' constants, which ties the settings file to the palette.
  const std::vector<std::string> expected = {"bgcolour",   std::to_string(assets::colour::kDesktop),
                                             "menucolour", std::to_string(assets::colour::kMenu),
                                             "screenresx", "640",
                                             "screenresy", "480",
                                             "theme",      "macos"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ini.substr(ini.size() - 7), "macos\r\n") << "an empty line at the end starts another pair";
}

TEST(SampleDrive, BuiltDriveHoldsTheSourceFilesUnchanged) {
  for (const char* file :
       {"system/ini/gfx.ini", "system/SEARCH.BAT", "system/internet/getnet.exe", "apps/WRITE/APP.INF"}) {
    SCOPED_TRACE(file);
    const std::string source = assets::ReadWholeFile(fs::path(TARN_SOURCE_DIR) / "drive" / file);
    // Without this, an empty source and an empty built file would compare equal and pass.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(assets::ReadWholeFile(fs::path(TARN_BUILT_DRIVE) / file), source);
  }
  EXPECT_FALSE(fs::exists(fs::path(TARN_BUILT_DRIVE) / "CMakeFiles")) << "build files on the drive";
}

TEST(SampleDrive, DownloaderStubNamesTheBuiltIn) {
  std::vector<std::string> lines;
  ASSERT_TRUE(DosLines(assets::ReadWholeFile(TARN_BUILT_DRIVE "/system/internet/getnet.exe"), lines));
  // Needed before lines[0], since an empty file passes DosLines without yielding a line.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "builtin getnet");
}

TEST(SampleDrive, BatchFileUsesDosLineEnds) {
  std::vector<std::string> lines;
  EXPECT_TRUE(DosLines(assets::ReadWholeFile(TARN_BUILT_DRIVE "/system/SEARCH.BAT"), lines));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "@echo off");
}

// A copy of the built drive on a machine of its own.
class IndexBatchFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(TARN_BUILT_DRIVE, test.drive.Root(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Every test below starts in the system folder, because the commands name the batch file
    // without a path.
    ASSERT_EQ(test.machine->RunCommand("cd system"), 0);
  }

  std::vector<std::string> Index() {
    std::vector<std::string> lines;
    EXPECT_TRUE(DosLines(test.drive.ReadFile("system/index.dat"), lines));
    // Duplicates are kept, so a file listed twice makes the comparison fail.
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // What the index should list, from the host's view of the drive.
  std::vector<std::string> Expected(const std::string& name, bool applications) {
    std::vector<std::string> paths;
    const fs::path top = applications ? test.drive.Root() / "apps" : test.drive.Root();
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
      std::string file = entry.path().filename().string();
      // Names are matched in capitals, so callers must pass name in capitals too.
      std::transform(file.begin(), file.end(), file.begin(), ::toupper);
      // Applications match on the whole file name; programs match on the last four characters, so
      // name must then be an extension with its dot. The size test leaves out a file called just
      // ".EXE".
      const bool match =
          applications ? file == name : file.size() > 4 && file.substr(file.size() - 4) == name;
      if (!entry.is_regular_file() || !match) continue;
      // system/internet/getnet.exe under the root becomes C:\SYSTEM\INTERNET\GETNET.EXE after the
      // two steps that follow.
      std::string dos = "C:\\" + fs::relative(entry.path(), test.drive.Root()).string();
      std::replace(dos.begin(), dos.end(), '/', '\\');
      std::transform(dos.begin(), dos.end(), dos.begin(), ::toupper);
      paths.push_back(dos);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  // Works on its own copy and brings the index to the capitals that Expected returns, so the case
  // in which a path was written does not matter.
  static std::vector<std::string> Upper(std::vector<std::string> lines) {
    for (auto& line : lines) std::transform(line.begin(), line.end(), line.begin(), ::toupper);
    return lines;
  }

  // GoogleTest builds a new fixture for each test, so an index written by one test is never seen
  // by another.
  testing_support::TestMachine test;
};

TEST_F(IndexBatchFile, ListsEveryProgramOfTheDrive) {
  const std::vector<std::string> expected = Expected(".EXE", false);
  // Guards against a search that finds nothing: an empty expectation would match an empty index.
  ASSERT_GE(expected.size(), 5u);
  EXPECT_NE(std::find(expected.begin(), expected.end(), "C:\\SYSTEM\\INTERNET\\GETNET.EXE"), expected.end());
  // Run directly and then through start, the second time in small letters. The second command
  // finds the batch file only if the first left the machine in the system folder.
  for (const char* command : {"SEARCH.BAT EXE", "start /MIN /WAIT search.bat exe"}) {
    SCOPED_TRACE(command);
    test.machine->RunCommand(command);
    EXPECT_EQ(Upper(Index()), expected);
    EXPECT_TRUE(test.drive.Exists("system/SEARCH.BAT")) << "the batch file ran in the wrong folder";
  }
}

TEST_F(IndexBatchFile, ListsEveryApplicationOfTheDrive) {
  const std::vector<std::string> expected = Expected("APP.INF", true);
  // An exact count, so adding or removing an application on the sample drive means changing this
  // number and the one in the next test.
  ASSERT_EQ(expected.size(), 3u);
  for (const char* command : {"SEARCH.BAT APP", "start /MIN /WAIT search.bat app"}) {
    SCOPED_TRACE(command);
    test.machine->RunCommand(command);
    EXPECT_EQ(Upper(Index()), expected);
  }
}

TEST_F(IndexBatchFile, ReplacesAnOldIndexAndComesBackToTheSystemFolder) {
  test.drive.WriteFile("system/index.dat", "stale\r\nentries\r\nthat\r\nmust\r\ngo\r\n");
  test.machine->RunCommand("SEARCH.BAT APP");
  // The old index has five lines: keeping it would give 5 and appending to it 8, so 3 proves that
  // it was replaced.
  EXPECT_EQ(Index().size(), 3u);
  // Still in system: a relative name finds the batch file again.
  test.machine->RunCommand("SEARCH.BAT EXE");
  EXPECT_EQ(Index().size(), Expected(".EXE", false).size());
  // An index in the root or in apps would mean that the batch file wrote while in another folder
  // and left the file behind.
  EXPECT_FALSE(test.drive.Exists("index.dat"));
  EXPECT_FALSE(test.drive.Exists("apps/index.dat"));
}

TEST_F(IndexBatchFile, AnUnknownArgumentLeavesNoIndex) {
  // Written once, before the loop: the first command has to delete it, and the later ones must not
  // create a new one.
  test.drive.WriteFile("system/index.dat", "stale\r\n");
  // The last argument is in mixed case: EXE and exe are accepted in the tests above, but Exe
  // counts as unknown.
  for (const char* command : {"SEARCH.BAT", "SEARCH.BAT DOC", "SEARCH.BAT Exe"}) {
    SCOPED_TRACE(command);
    test.machine->RunCommand(command);
    EXPECT_FALSE(test.drive.Exists("system/index.dat"));
  }
}

}  // namespace
