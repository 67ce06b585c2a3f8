/*
 * Runs DOS command lines and batch files on a Machine whose drive is a temporary host folder, then
 * compares the files, the screen and the current directory with what a case expects. Two tables
 * feed parameterised tests: Case covers ordinary command behaviour, and HostileCase covers links,
 * long names and nearly full drives. Separate tests after them cover step and nesting limits,
 * names differing only in case, paths too long for the host, and exit statuses. Programs are small
 * stub files reading "builtin name", which lead to functions registered on the machine, so a
 * registration and its stub must agree on the name.
 */
#include "platform/command_interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/text_screen.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

using Files = std::map<std::string, std::string>;

// Files on the drive before, command lines run from the root, then files
// and screen rows (from the top, after the run) expected; a file expected as
// "<none>" must not exist.
struct Case {
  // Shown by PrintTo when a case fails; the suite has no name generator, so the test's own name
  // carries just an index.
  const char* name;
  // Paths are relative to the drive's root and use the host's forward slashes, while the command
  // lines use backslashes.
  Files files;
  // They run in order on one machine, so the current directory and files written by one line are
  // there for the next.
  std::vector<std::string> commands;
  Files expectedFiles;
  // Must match the whole screen apart from blank rows at the bottom, so an empty list says that
  // nothing was printed, error messages included.
  std::vector<std::string> expectedScreen;
  // A case that changes directory and does not go back has to name where it ends; the others are
  // thereby checked to finish in the root.
  std::string expectedDirectory = "\\";
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// Case. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Compared with the expected contents as text, so a file that really holds these six characters
// can't be expected.
constexpr const char* kNone = "<none>";

class Interpreter : public ::testing::TestWithParam<Case> {};

// The machine already exists when the files are written, so the interpreter has to find them on
// the drive at the time a command runs.
TEST_P(Interpreter, RunsTheCommands) {
  const Case& c = GetParam();
  testing_support::TestMachine test;
  for (const auto& [path, bytes] : c.files) test.drive.WriteFile(path, bytes);
  Machine& machine = *test.machine;
  // Prints each argument in brackets so that the splitting shows: getit.exe with a URL and "two
  // words" gives two bracketed items, the second with its space kept and its quotes gone.
  machine.commands().RegisterBuiltin("hello", [](Machine& m, const std::vector<std::string>& arguments) {
    std::string line = "hello";
    for (const std::string& argument : arguments) line += " [" + argument + "]";
    m.text().Print(line);
    return 0;
  });
  // Starts the output at row 0; whatever the machine had shown before would otherwise shift the
  // expected rows.
  machine.text().Clear();
  for (const std::string& command : c.commands) machine.RunCommand(command);
  for (const auto& [path, bytes] : c.expectedFiles) {
    SCOPED_TRACE(path);
    if (bytes == kNone) {
      EXPECT_FALSE(test.drive.Exists(path));
    } else {
      // Ends the test here if the file is missing, since reading it afterwards would add no useful
      // message.
      ASSERT_TRUE(test.drive.Exists(path));
      EXPECT_EQ(test.drive.ReadFile(path), bytes);
    }
  }
  // Blank rows at the bottom can't be told from unused screen, so they are dropped. A blank line
  // between others stays, as after "echo." in the first case.
  std::vector<std::string> screen;
  for (int row = 0; row < kTextRows; ++row) screen.push_back(machine.text().RowText(row));
  while (!screen.empty() && screen.back().empty()) screen.pop_back();
  EXPECT_EQ(screen, c.expectedScreen);
  EXPECT_EQ(machine.drive().CurrentDirectory(), c.expectedDirectory);
}

// Spaces count in the expected bytes: "echo second >> OUT.TXT" keeps the space before the sign and
// writes "second ", while "echo first>out.txt" has none to keep. Commas part arguments:
// "search.bat APP x,y" makes %2 "x", so the line echoing %0 %1 %2 writes "search.bat APP x". A
// redirection target is opened before its command runs, which is why a failing type or dir leaves
// an empty file behind and still puts its message on the screen.
INSTANTIATE_TEST_SUITE_P(
    Commands, Interpreter,
    ::testing::Values(
        Case{"echo to the screen",
             {},
             {"echo Hello world", "echo.", "@echo  two", "echo"},
             {},
             {"Hello world", "", " two", "ECHO is on"}},
        Case{"redirection writes DOS line ends, >> appends",
             {},
             {"echo first>out.txt", "echo second >> OUT.TXT", "echo.>>out.txt"},
             {{"out.txt", "first\r\nsecond \r\n\r\n"}},
             {}},
        Case{"> truncates", {{"out.txt", "old\r\n"}}, {"echo new> out.txt"}, {{"out.txt", "new\r\n"}}, {}},
        Case{"a command that fails still empties its > target",
             {{"out.txt", "old\r\n"}},
             {"type none.txt > out.txt"},
             {{"out.txt", ""}},
             {"File not found"}},
        Case{"every target is opened first, the last one gets the output",
             {{"a.txt", "old"}},
             {"echo x> a.txt> b.txt", "echo y>> c.txt> d.txt"},
             {{"a.txt", ""}, {"b.txt", "x\r\n"}, {"c.txt", ""}, {"d.txt", "y\r\n"}},
             {}},
        Case{"rem and labels do nothing", {}, {"rem echo no", ":label", "REM"}, {}, {}},
        Case{"cd into folders and back",
             {{"system/internet/getnet.exe", "builtin getnet\r\n"}},
             {"cd system", "cd internet", "cd", "cd ..", "cd..", "cd SYSTEM\\INTERNET", "cd \\", "cd"},
             {},
             {"C:\\system\\internet", "C:\\"}},
        Case{"cd to a missing folder", {}, {"cd nosuch"}, {}, {"Invalid directory"}},
        Case{"cd stays where it was on an error",
             {{"system/a.txt", ""}},
             {"cd system", "cd nosuch"},
             {},
             {"Invalid directory"},
             "\\system"},
        Case{"if exist deletes, otherwise nothing happens",
             {{"system/idexe.dat", "old"}},
             {"cd system", "if exist idexe.dat del idexe.dat", "if exist idexe.dat del idexe.dat", "cd .."},
             {{"system/idexe.dat", kNone}},
             {}},
        Case{"if not exist",
             {},
             {"if not exist a.txt echo missing>a.txt", "if not exist a.txt echo again>a.txt"},
             {{"a.txt", "missing\r\n"}},
             {}},
        Case{"ren renames within the folder",
             {{"system/index.dat", "a\r\nb\r\n"}},
             {"cd system", "ren index.dat idexe.dat", "cd .."},
             {{"system/index.dat", kNone}, {"system/idexe.dat", "a\r\nb\r\n"}},
             {}},
        Case{"ren onto an existing file fails and keeps both",
             {{"a.txt", "a"}, {"b.txt", "b"}},
             {"ren a.txt b.txt"},
             {{"a.txt", "a"}, {"b.txt", "b"}},
             {"Duplicate file name or file not found"}},
        Case{"del of a missing file", {}, {"del nosuch.txt"}, {}, {"File not found"}},
        Case{"del with wildcards",
             {{"a.tmp", ""}, {"b.TMP", ""}, {"c.txt", ""}},
             {"del *.tmp"},
             {{"a.tmp", kNone}, {"b.TMP", kNone}, {"c.txt", ""}},
             {}},
        Case{"string comparison is exact",
             {},
             {"if \"EXE\"==\"EXE\" echo same", "if \"exe\"==\"EXE\" echo differs",
              "if not \"a\"==\"b\" echo not", "if /i \"exe\"==\"EXE\" echo folded"},
             {},
             {"same", "not", "folded"}},
        Case{
            "dir /b lists the matching names",
            {{"system/b.exe", ""}, {"system/A.EXE", ""}, {"system/readme.txt", ""}, {"system/sub/c.exe", ""}},
            {"cd system", "dir /b *.exe > index.dat"},
            {{"system/index.dat", "A.EXE\r\nb.exe\r\n"}},
            {},
            "\\system"},
        Case{"dir /b /s gives full paths with the host names",
             {{"system/b.exe", ""}, {"system/apps/c.exe", ""}, {"system/apps/deep/D.EXE", ""}, {"x.txt", ""}},
             {"dir /b /s *.exe > list.txt"},
             {{"list.txt",
               "C:\\system\\b.exe\r\nC:\\system\\apps\\c.exe\r\nC:\\system\\apps\\deep\\D.EXE\r\n"}},
             {}},
        Case{"dir /b /s of a folder",
             {{"system/apps/c.exe", ""}, {"system/apps/n.txt", ""}},
             {"dir /s /b system\\apps\\*.exe>list.txt"},
             {{"list.txt", "C:\\system\\apps\\c.exe\r\n"}},
             {}},
        Case{"dir that finds nothing leaves an empty file and says so on the screen",
             {},
             {"dir /b *.exe > index.dat"},
             {{"index.dat", ""}},
             {"File Not Found"}},
        Case{"a batch file with arguments, if and goto",
             {{"system/SEARCH.BAT",
               "@echo off\r\nif \"%1\"==\"EXE\" goto exe\r\nif \"%1\"==\"APP\" goto app\r\necho "
               "none>index.dat\r\n"
               "goto end\r\n:exe\r\ndir /b /s *.exe > index.dat\r\ngoto end\r\n:app\r\necho %0 %1 "
               "%2>index.dat\r\n"
               ":end\r\n"},
              {"system/prog/one.exe", "builtin hello"}},
             {"cd system", "SEARCH.BAT EXE", "ren index.dat idexe.dat", "search.bat APP x,y", "cd .."},
             {{"system/idexe.dat", "C:\\system\\prog\\one.exe\r\n"},
              {"system/index.dat", "search.bat APP x\r\n"}},
             {}},
        Case{"start /MIN /WAIT runs the batch file and waits, in a window of its own",
             {{"system/search.bat", "echo %1>index.dat\r\necho shown elsewhere\r\n"}},
             {"cd system", "start /MIN /WAIT search.bat exe", "cd .."},
             {{"system/index.dat", "exe\r\n"}},
             {}},
        Case{"start takes a window title before or after its options",
             {{"a.bat", "@echo %1>>out.txt\r\n"}},
             {"start \"Index\" /MIN /WAIT a.bat one", "start /wait \"\" a two", "start /b"},
             {{"out.txt", "one\r\ntwo\r\n"}},
             {}},
        Case{"a batch file is found without its extension and in any case",
             {{"Go.Bat", "@echo ran %0>out.txt\r\n"}},
             {"GO"},
             {{"out.txt", "ran GO\r\n"}},
             {}},
        Case{"echo on shows each command after the prompt",
             {{"show.bat", "echo hi\r\n@echo off\r\necho quiet\r\n"}},
             {"show"},
             {},
             {"", "C:\\>echo hi", "hi", "quiet"}},
        Case{"call returns, a plain batch call does not",
             {{"main.bat", "@echo off\r\ncall sub\r\necho back\r\nsub\r\necho never\r\n"},
              {"sub.bat", "@echo in sub\r\n"}},
             {"main"},
             {},
             {"in sub", "back", "in sub"}},
        Case{"redirecting a whole batch file",
             {{"list.bat", "@echo off\r\necho one\r\necho two\r\n"}},
             {"call list.bat > out.txt"},
             {{"out.txt", "one\r\ntwo\r\n"}},
             {}},
        Case{"a missing label ends the batch file",
             {{"bad.bat", "@echo off\r\ngoto nowhere\r\necho after\r\n"}},
             {"bad"},
             {},
             {"Label not found"}},
        Case{"built-in programs run from their stub with arguments",
             {{"system/internet/getit.exe", "builtin hello\r\n"}},
             {"cd system", "cd internet", "getit.exe http://host/a?b=c \"two words\"", "GETIT one", "cd ..",
              "cd .."},
             {},
             {"hello [http://host/a?b=c] [two words]", "hello [one]"}},
        Case{"unknown commands and programs",
             {{"real.exe", "MZ\x90\x00"}, {"other.exe", "builtin nosuch\r\n"}},
             {"format c:", "real.exe", "other", "nothing.bat", "system\\x.exe"},
             {},
             {"Bad command or file name", "Bad command or file name", "Bad command or file name",
              "Bad command or file name", "Bad command or file name"}},
        Case{"redirection into a missing folder",
             {},
             {"echo x > nosuch\\out.txt"},
             {},
             {"Path not found - nosuch\\out.txt"}},
        Case{"type shows a file",
             {{"a.txt", "one\r\ntwo\r\n"}},
             {"type a.txt", "type b.txt"},
             {},
             {"one", "two", "File not found"}},
        // Redirected, type copies the bytes as they are, up to the
        // end-of-file mark: no line end added or changed.
        Case{"type into a file copies it exactly",
             {{"last.txt", "no line end at the end"},
              {"lf.txt", "unix\nlines\n\n"},
              {"cr.txt", "a lone\rreturn\r"},
              {"mark.txt",
               "text\r\n\x1a"
               "after the mark"}},
             {"type last.txt > last.cpy", "type lf.txt > lf.cpy", "type cr.txt > cr.cpy",
              "type mark.txt > mark.cpy", "type last.txt >> lf.cpy"},
             {{"last.cpy", "no line end at the end"},
              {"lf.cpy", "unix\nlines\n\nno line end at the end"},
              {"cr.cpy", "a lone\rreturn\r"},
              {"mark.cpy", "text\r\n"}},
             {}}));

// Drives whose shape or size would once have made a command run for minutes
// or fill the host's disk. Each ends with its output and nothing outside the
// drive touched.
struct HostileCase {
  const char* name;
  Files files;
  // A target is resolved from the folder that holds the link: "sub/up" to ".." leads back to the
  // drive's root, and "x" to "." is the root itself.
  std::vector<std::pair<std::string, std::string>> links;  // link, target (relative to it)
  // Without a value the capacity stays as TestSettings gives it.
  std::optional<uint64_t> freeBytes;                       // the drive's room beyond what it holds
  std::string command;
  Files expectedFiles;
  std::vector<std::string> expectedScreen;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileDrive : public ::testing::TestWithParam<HostileCase> {};

// 200 letters stay below the usual limit of 255 bytes for a host file name, also with the "b" that
// one case appends. Against this name the pattern with six a's and a final b must fail, and a
// matcher that tried every placement of the six would face about 82 billion of them.
const std::string kLongName(200, 'a');
// Echoed with a space before >>, this makes a line of 4096 + 1 + 2 = 4099 bytes.
const std::string kBlock(4096, 'x');
// About 300 KB of numbered lines.
const std::string kLines = [] {
  // The numbers make each line different, so a lost, repeated or misplaced piece shows in the
  // comparison. The text is over three times the 100 KB left free in the last case, so that write
  // has to fail part of the way through.
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}();

// The drive is a subfolder of the temporary folder, which leaves a place beside it where a stray
// write would be seen.
TEST_P(HostileDrive, EndsWithItsOutput) {
  const HostileCase& c = GetParam();
  testing_support::TemporaryDrive outside;
  // Makes the folder "c" before links are put into it. The file also appears in unfiltered
  // listings, so the case that lists everything expects C:\keep.txt.
  outside.WriteFile("c/keep.txt", "");
  const std::filesystem::path root = outside.Root() / "c";
  for (const auto& [path, bytes] : c.files) outside.WriteFile("c/" + path, bytes);
  // Comes after the files because a link such as "sub/up" needs its folder to exist.
  for (const auto& [link, target] : c.links) std::filesystem::create_symlink(target, root / link);
  MachineSettings settings = testing_support::TestSettings(root);
  // Measured after the files and links are in place, so that freeBytes is the room left beyond
  // them. It must also come before the Machine is built, which takes the capacity from its
  // settings.
  if (c.freeBytes) settings.driveCapacity = DosDrive(root).UsedBytes() + *c.freeBytes;
  Machine machine(settings);
  machine.text().Clear();
  machine.RunCommand(c.command);
  for (const auto& [path, bytes] : c.expectedFiles) {
    SCOPED_TRACE(path);
    if (bytes == kNone) {
      EXPECT_FALSE(outside.Exists("c/" + path));
    } else {
      ASSERT_TRUE(outside.Exists("c/" + path));
      EXPECT_EQ(outside.ReadFile("c/" + path), bytes);
    }
  }
  std::vector<std::string> screen;
  for (int row = 0; row < kTextRows; ++row) screen.push_back(machine.text().RowText(row));
  while (!screen.empty() && screen.back().empty()) screen.pop_back();
  EXPECT_EQ(screen, c.expectedScreen);
  // Names everything in the outer folder; the drive's own folder must be the sole entry.
  std::vector<std::string> beside;
  for (const auto& entry : std::filesystem::directory_iterator(outside.Root()))
    beside.push_back(entry.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"c"}) << "nothing appeared beside the drive";
}

// Builds the expected contents of the append loop; zero times gives an empty string.
std::string Repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

// The append loop has 102,400 bytes free and adds 4099 at a time: 24 lines take 98,376, and a 25th
// would need 102,475, so 24 whole lines remain and no part of another. A > that runs out of room
// leaves the old contents, even when much of the output had already come. In "type a.txt >> a.txt"
// the file grows while it is read, so reading has to end at its original length, giving the text
// exactly twice. The unfiltered listing includes list.txt, as the target exists before dir looks.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileDrive,
    ::testing::Values(
        HostileCase{"dir /s does not go round two links to the folder itself",
                    {{"a.exe", ""}, {"sub/b.exe", ""}},
                    {{"x", "."}, {"y", "."}, {"sub/up", ".."}},
                    std::nullopt,
                    "dir /b /s *.exe > list.txt",
                    {{"list.txt", "C:\\a.exe\r\nC:\\sub\\b.exe\r\n"}},
                    {}},
        HostileCase{
            "dir /s lists a link to a folder but does not enter it",
            {{"real/c.exe", ""}},
            {{"alias", "real"}},
            std::nullopt,
            "dir /b /s > list.txt",
            {{"list.txt", "C:\\alias\r\nC:\\keep.txt\r\nC:\\list.txt\r\nC:\\real\r\nC:\\real\\c.exe\r\n"}},
            {}},
        HostileCase{"many stars over a long name",
                    {{kLongName, ""}, {kLongName + "b", ""}},
                    {},
                    std::nullopt,
                    "dir /b *a*a*a*a*a*a*b > list.txt",
                    {{"list.txt", kLongName + "b\r\n"}},
                    {}},
        HostileCase{"an append loop stops at the first Disk full",
                    {{"fill.bat", "@echo off\r\n:a\r\necho " + kBlock + " >> index.dat\r\ngoto a\r\n"}},
                    {},
                    100 * 1024,
                    "fill",
                    // As many whole lines as the free 100 KB hold (each 4096 + 3 bytes).
                    {{"index.dat", Repeat(kBlock + " \r\n", 100 * 1024 / 4099)}},
                    {"Disk full - index.dat"}},
        HostileCase{
            "> on a full drive keeps the old file",
            {{"old.txt", "old bytes\r\n"}, {"w.bat", "@echo off\r\necho " + kBlock + "> old.txt\r\n"}},
            {},
            1024,
            "w",
            {{"old.txt", "old bytes\r\n"}},
            {"Disk full - old.txt"}},
        // Output longer than the interpreter's buffer is written as it comes.
        HostileCase{"a redirected type longer than the buffer arrives whole",
                    {{"big.txt", kLines}},
                    {},
                    std::nullopt,
                    "type big.txt > out.txt",
                    {{"out.txt", kLines}},
                    {}},
        HostileCase{"a long append arrives whole after what was there",
                    {{"big.txt", kLines}, {"log.txt", "first\r\n"}},
                    {},
                    std::nullopt,
                    "type big.txt >> log.txt",
                    {{"log.txt", "first\r\n" + kLines}},
                    {}},
        HostileCase{"type of a long file appended to itself ends",
                    {{"a.txt", kLines}},
                    {},
                    std::nullopt,
                    "type a.txt >> a.txt",
                    {{"a.txt", kLines + kLines}},
                    {}},
        HostileCase{"a long > that fills the drive part of the way keeps the old file",
                    {{"big.txt", kLines}, {"old.txt", "old bytes\r\n"}},
                    {},
                    100 * 1024,
                    "type big.txt > old.txt",
                    {{"old.txt", "old bytes\r\n"}},
                    {"Disk full - old.txt"}}));

// The loop prints nothing itself, so the message must be on row 0. Status 1 tells the caller that
// the batch file was stopped and did not finish normally.
TEST(InterpreterLimits, AnEndlessBatchLoopStopsWithAClearMessage) {
  testing_support::TestMachine test;
  test.drive.WriteFile("loop.bat", "@echo off\r\n:top\r\ngoto top\r\n");
  test.machine->text().Clear();
  EXPECT_EQ(test.machine->RunCommand("loop"), 1);
  EXPECT_EQ(test.machine->text().RowText(0), "Batch file stopped after 100000 steps: endless loop?");
}

// The @ keeps the call from being echoed at each level; otherwise prompts would come before the
// message and it would not be on row 0.
TEST(InterpreterLimits, ABatchFileCallingItselfStopsAtTheNestingLimit) {
  testing_support::TestMachine test;
  test.drive.WriteFile("self.bat", "@call self\r\n");
  test.machine->text().Clear();
  test.machine->RunCommand("self");
  EXPECT_EQ(test.machine->text().RowText(0), "Batch files nested too deeply");
}

// Of two host files whose names differ only in case, del reaches the one
// spelt as asked, else the first in byte order; the other stays.
TEST(InterpreterNames, DelReachesTheExactSpellingElseTheFirstInByteOrder) {
  // For "del a.TXT" neither file is spelt that way, so byte order decides: 'A' (41h) sorts before
  // 'a' (61h) and A.TXT goes. The wildcard matches both spellings yet also removes just that one,
  // treating the pair as a single DOS name.
  const struct {
    const char* command;
    const char* removed;
    const char* kept;
  } cases[] = {{"del a.txt", "a.txt", "A.TXT"},
               {"del A.TXT", "A.TXT", "a.txt"},
               {"del a.TXT", "A.TXT", "a.txt"},
               {"del *.txt", "A.TXT", "a.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // A new drive for each case, since the previous one has deleted a file. Both spellings can
    // exist together only on a host file system that tells case apart.
    testing_support::TestMachine test;
    test.drive.WriteFile("a.txt", "lower");
    test.drive.WriteFile("A.TXT", "");
    test.machine->RunCommand(c.command);
    EXPECT_FALSE(test.drive.Exists(c.removed));
    EXPECT_TRUE(test.drive.Exists(c.kept));
  }
}

// A batch file's own messages reach the screen also from a window of its own
// ("start"), where everything else it prints is not seen.
TEST(InterpreterLimits, ABatchFilesOwnMessagesReachTheScreenFromAWindowOfItsOwn) {
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  };
  // Each file echoes "hidden" before it fails, so a window whose output leaked would show that on
  // row 0 in place of the message.
  const Case cases[] = {
      {"self.bat", "@echo hidden\r\n@call self\r\n", "Batch files nested too deeply"},
      {"loop.bat", "@echo off\r\n:top\r\necho hidden\r\ngoto top\r\n",
       "Batch file stopped after 100000 steps: endless loop?"},
      {"jump.bat", "@echo hidden\r\n@goto nowhere\r\n", "Label not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing_support::TestMachine test;
    test.drive.WriteFile(c.file, c.text);
    test.machine->text().Clear();
    test.machine->RunCommand(std::string("start /MIN /WAIT ") + c.file);
    EXPECT_EQ(test.machine->text().RowText(0), c.message);
    // An empty second row shows that the message came once, even when many nested calls were being
    // left, and that no echoed text followed it.
    EXPECT_EQ(test.machine->text().RowText(1), "");
  }
}

TEST(InterpreterLimits, DirSReportsAFolderTooDeepForAHostPathOnceAndListsTheRest) {
  testing_support::TestMachine test;
  test.drive.WriteFile("top/a.EXE", "");
  // 30 folders of 200-letter names: their host paths pass PATH_MAX part of
  // the way down.
  const std::string name(200, 'n');
  // Each level adds 201 bytes with its separator, so 30 levels make 6030, well past Linux's
  // PATH_MAX of 4096; the limit is reached at about the twentieth folder.
  test.drive.MakeDeepFolders("top", name, 30);
  std::vector<std::string> printed;
  // The reported path is far wider than a screen row, so the test takes the text as it is printed
  // instead of reading it back from the screen.
  test.machine->text().SetMirror([&](const std::string& text, uint8_t, bool) { printed.push_back(text); });
  // From a window of its own too, the report reaches the screen.
  for (const char* command : {"dir /b /s *.EXE > list.txt", "start /MIN /WAIT dir /b /s *.EXE"}) {
    SCOPED_TRACE(command);
    printed.clear();
    test.machine->RunCommand(command);
    // One message for the whole walk, not one for each folder beyond the limit. The assertion also
    // guards the use of printed[0] below.
    ASSERT_EQ(printed.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test; how deep the
    // reported path goes is left open.
    EXPECT_EQ(printed[0].rfind("Path not found - C:\\top\\" + name + "\\" + name, 0), 0u) << printed[0];
  }
  // The file found beside the deep folders is still listed, and the report is not in the
  // redirected output. The second command has no redirection, so this is the first one's result.
  EXPECT_EQ(test.drive.ReadFile("list.txt"), "C:\\top\\a.EXE\r\n");
}

TEST(InterpreterStatus, ProgramsReturnTheirStatusAndIfErrorlevelSeesIt) {
  testing_support::TestMachine test;
  Machine& machine = *test.machine;
  machine.commands().RegisterBuiltin("fail", [](Machine&, const std::vector<std::string>&) { return 3; });
  test.drive.WriteFile("fail.exe", "builtin fail");
  EXPECT_EQ(machine.RunCommand("fail"), 3);
  machine.RunCommand("if errorlevel 3 echo three>a.txt");
  machine.RunCommand("if errorlevel 4 echo four>b.txt");
  EXPECT_TRUE(test.drive.Exists("a.txt"));
  EXPECT_FALSE(test.drive.Exists("b.txt"));
  EXPECT_EQ(machine.RunCommand("nothing"), 1);
}

TEST(InterpreterStatus, AProgramEndInsideABuiltinEndsOnlyThatProgram) {
  testing_support::TestMachine test;
  Machine& machine = *test.machine;
  // The function has no return statement and relies on EndProgram not coming back, hence the
  // result type written out. The 2 passed there must become RunCommand's result, with control back
  // in the test and the text on the screen.
  machine.commands().RegisterBuiltin(
      "quit", [](Machine& m, const std::vector<std::string>&) -> int { m.EndProgram("Quitting", 2); });
  test.drive.WriteFile("quit.exe", "builtin quit");
  machine.text().Clear();
  EXPECT_EQ(machine.RunCommand("quit"), 2);
  EXPECT_EQ(machine.text().RowText(0), "Quitting");
}

}  // namespace
}  // namespace rarido::platform
