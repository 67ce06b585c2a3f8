// Scripts and options from anyone, run by tarn and rarido as a tester or an
// attacker would give them: lines of any length, shot names that point out of
// the shots folder, a recording over its own script, times past a day. Each
// run ends with its status and message, within a small multiple of the
// script's size in memory, and changes nothing outside the shots folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ShellQuote;

// The defaults stand for a run that never started: an exit code lies in 0 to 255, so a status of
// -1 matches no expected value and the test fails with an empty output.
struct MeasuredRun {
  int status = -1;
  std::string output;
  long peakKilobytes = 0;  // the largest resident set of the run
};

// Runs the command line through /bin/sh (which execs the program) with its
// output in the file, and reads the program's peak memory from wait4.
MeasuredRun RunMeasured(const std::string& commandLine, const fs::path& outputFile) {
  MeasuredRun run;
  // The child must leave only through execl or _exit. Returning would run the rest of the tests a
  // second time in the copy, and exit would flush stdio buffers inherited from the test.
  const pid_t child = fork();
  if (child == 0) {
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both streams share one open file and so one offset: what goes to stdout and to stderr lands
    // one after the other instead of overwriting. 127 is also the shell's status for a command it
    // cannot find, so a failed setup differs from the 0 and 2 the tests expect.
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(127);
    // A sanitizer build holds freed memory in a quarantine (256 MB by
    // default) that would count as the program's; a small one keeps the
    // figure the program's own. Other builds ignore the setting.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // The caller's own options stay in front, and the small quarantine is appended after a colon,
    // the separator of that variable. The change is made after the fork, so the test's own
    // environment keeps its value.
    const std::string options = std::string(sanitizer ? sanitizer : "") + ":quarantine_size_mb=8";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // The check for a failed fork has to come first: wait4 given -1 would wait for some other child
  // of the test. On either failure the untouched defaults go back.
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  // A death by signal is told apart from an exit in the shell's way: SIGSEGV, 11, gives 139 and
  // SIGKILL, 9, gives 137. A crash therefore can't pass for an expected refusal with status 2.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Linux gives ru_maxrss in kilobytes, the unit in which the limits of the table are written.
  run.peakKilobytes = usage.ru_maxrss;
  // Read once the child has been waited for, so the program has written all it will.
  std::ifstream in(outputFile, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

// A copy of the sample drive, a shots folder, and files outside both that
// no run may change.
struct ScriptSetup {
  // The members are built before this body runs, so C() and Shots() can already use temp although
  // it is declared last. Tests work on the copied drive and leave the built one as it was.
  ScriptSetup() {
    fs::copy(TARN_BUILT_DRIVE, C(), fs::copy_options::recursive);
    fs::create_directories(Shots());
    temp.WriteFile("victim.png", "the user's picture");
    temp.WriteFile("notes.txt", "the user's notes");
  }
  fs::path C() const { return temp.Root() / "c"; }
  fs::path Shots() const { return temp.Root() / "shots"; }
  fs::path Script() const { return temp.Root() / "s.txt"; }
  void WriteScript(const std::string& text) const { temp.WriteFile("s.txt", text); }
  // The leading exec replaces the shell with tarn, so the process that is waited for and measured
  // is the program itself. Options are pasted in last, unquoted: a caller has to pass its paths
  // through ShellQuote.
  std::string Tarn(const std::string& options = "") const {
    return "exec " + std::string(TARN_EXECUTABLE) + " --headless --log off --drive " +
           ShellQuote(C().string()) + " --shots " + ShellQuote(Shots().string()) +
           " --internet-host 127.0.0.1:9 --script " + ShellQuote(Script().string()) + " " + options;
  }
  // rarido run, in the shots folder (where its shots go).
  std::string Rarido(const std::string& options = "") const {
    // The && keeps rarido from running in the wrong folder if cd fails. Paths in the options are
    // resolved after the cd, so they must not depend on the folder the test was started in.
    return "cd " + ShellQuote(Shots().string()) + " && exec " + RARIDO_EXECUTABLE + " run --drive " +
           ShellQuote(C().string()) + " " + ShellQuote(Script().string()) + " " + options;
  }
  testing_support::TemporaryDrive temp;
};

// A limit of 64 * kMegabyte is thus 65536, to be compared directly with peakKilobytes.
constexpr long kMegabyte = 1024;  // in kilobytes

// One row of the table below. The script and the command are functions, so a text of 15 MB is
// built when its case runs and not held while the tests are registered.
struct ScriptRun {
  const char* name;
  std::function<std::string()> script;
  // Called after the script is written and right before the run, so a row can also prepare files
  // here, such as a link to the script or leftovers in the shots folder.
  std::function<std::string(const ScriptSetup&)> command;
  // The table uses two values: 0 for a script that ran to its end, 2 for one that was refused.
  int status;
  std::vector<std::string> messages;  // each somewhere in the output
  long peakLimitKilobytes;            // 0: not measured
  // May be null; otherwise it gets the folders as the run left them.
  std::function<void(const ScriptSetup&)> verify;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ScriptRun.
// Without it a failure would show the row as raw bytes instead of its name.
void PrintTo(const ScriptRun& c, std::ostream* out) { *out << c.name; }

class HostileScript : public ::testing::TestWithParam<ScriptRun> {};

TEST_P(HostileScript, EndsWithItsStatusAndMessageAndLeavesOtherFilesAlone) {
  const ScriptRun& c = GetParam();
  ScriptSetup setup;
  // The script must exist before the command is built, as some rows refer to the file from there.
  setup.WriteScript(c.script());
  // The output file lies beside the shots folder and not in it, because one row compares the
  // complete list of files in that folder.
  const auto run = RunMeasured(c.command(setup), setup.temp.Root() / "output.txt");
  // The output is cut to 2000 characters in failure messages, since a run may print far more;
  // substr accepts a shorter text as it is.
  EXPECT_EQ(run.status, c.status) << run.output.substr(0, 2000);
  for (const std::string& message : c.messages)
    EXPECT_NE(run.output.find(message), std::string::npos) << message << " in\n"
                                                           << run.output.substr(0, 2000);
  if (c.peakLimitKilobytes > 0) {
    EXPECT_LT(run.peakKilobytes, c.peakLimitKilobytes);
  }
  EXPECT_EQ(setup.temp.ReadFile("victim.png"), "the user's picture");
  EXPECT_EQ(setup.temp.ReadFile("notes.txt"), "the user's notes");
  // An empty std::function, from a row with nullptr, tests as false and is skipped.
  if (c.verify) c.verify(setup);
}

// Plain functions for the rows without options: a default argument is not part of a member's type,
// so ScriptSetup::Tarn itself would not fit the command field.
std::string Tarn(const ScriptSetup& s) { return s.Tarn(); }
std::string Rarido(const ScriptSetup& s) { return s.Rarido(); }

// The full size is reserved first, so the text grows without being copied. "at 1 " taken 10000
// times gives 50000 bytes.
std::string Repeated(const std::string& part, size_t times) {
  std::string text;
  text.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

// A chain of "at" 50 KB long: once a parser that called itself per link and
// took memory with the square of the line.
std::string AtChain() { return Repeated("at 1 ", 10000) + "shot a.png\n"; }
// 15 MB of text to type, in lines of 60 KB.
std::string LongTyping() { return Repeated("type " + std::string(60000, 'x') + "\n", 250) + "shot t.png\n"; }

void ShotWritten(const ScriptSetup& s, const char* name) {
  EXPECT_TRUE(fs::exists(s.Shots() / name)) << name;
}

// A std::string and not a literal, so that rows can join it to the quoted shot name with +. The
// rows for tarn and for rarido share it, which holds both to the same wording.
const std::string kShotRefusal = "a shot is a file name ending in .png, written in the shots folder";

INSTANTIATE_TEST_SUITE_P(
    Runs, HostileScript,
    ::testing::Values(
        ScriptRun{"a 50 KB chain of at, tarn",
                  AtChain,
                  Tarn,
                  0,
                  {},
                  64 * kMegabyte,
                  [](const ScriptSetup& s) { ShotWritten(s, "a.png"); }},
        ScriptRun{"a 50 KB chain of at, rarido run",
                  [] { return "SetGraphicsMode 19\n" + Repeated("at 1 ", 10000) + "key a\nWaitKey 0\n"; },
                  Rarido,
                  0,
                  {},
                  64 * kMegabyte,
                  nullptr},
        ScriptRun{"15 MB of typing",
                  LongTyping,
                  Tarn,
                  0,
                  {},
                  200 * kMegabyte,
                  [](const ScriptSetup& s) { ShotWritten(s, "t.png"); }},
        ScriptRun{"a line longer than the limit, tarn",
                  [] { return "wait 1\ntype " + std::string(300000, 'x') + "\n"; },
                  Tarn,
                  2,
                  {"script line 2: the line is longer than 262144 bytes"},
                  64 * kMegabyte,
                  nullptr},
        ScriptRun{"a line longer than the limit, rarido run",
                  [] { return "print " + std::string(300000, '1') + "\n"; },
                  Rarido,
                  2,
                  {"line 1: the line is longer than 262144 bytes"},
                  64 * kMegabyte,
                  nullptr},
        ScriptRun{
            "a shot into the parent folder",
            [] { return "shot ok.png\nshot ../victim.png\n"; },
            Tarn,
            2,
            {"script line 2: shot \"../victim.png\": " + kShotRefusal},
            0,
            [](const ScriptSetup& s) { EXPECT_FALSE(fs::exists(s.Shots() / "ok.png")) << "nothing runs"; }},
        ScriptRun{"a shot at an absolute path",
                  [] { return "shot /tmp/victim.png\n"; },
                  Tarn,
                  2,
                  {"script line 1: shot \"/tmp/victim.png\""},
                  0,
                  nullptr},
        ScriptRun{"a shot that is not a picture",
                  [] { return "shot ../notes.txt\n"; },
                  Tarn,
                  2,
                  {"script line 1: shot \"../notes.txt\""},
                  0,
                  nullptr},
        ScriptRun{"a shot with a drive letter",
                  [] { return "shot C:x.png\n"; },
                  Tarn,
                  2,
                  {"script line 1: shot \"C:x.png\""},
                  0,
                  nullptr},
        ScriptRun{"the console's shot into the parent folder",
                  [] { return "SetGraphicsMode 19\nshot \"..\\\\victim.png\"\n"; },
                  Rarido,
                  2,
                  {"line 2: shot \"..\\victim.png\": " + kShotRefusal},
                  0,
                  nullptr},
        ScriptRun{"the console's queued shot at an absolute path",
                  [] { return "queue shot /tmp/victim.png\n"; },
                  Rarido,
                  2,
                  {"line 1: shot \"/tmp/victim.png\""},
                  0,
                  nullptr},
        ScriptRun{"a recording over its script",
                  [] { return "shot a.png\n"; },
                  [](const ScriptSetup& s) { return s.Tarn("--record " + ShellQuote(s.Script().string())); },
                  2,
                  {"name the same file"},
                  0,
                  [](const ScriptSetup& s) {
                    // Comparing the contents shows that the refusal came before the recording was
                    // opened for writing, which would have emptied the script.
                    EXPECT_EQ(s.temp.ReadFile("s.txt"), "shot a.png\n");
                    EXPECT_FALSE(fs::exists(s.Shots() / "a.png"));
                  }},
        ScriptRun{"a recording over its script by another path",
                  [] { return "shot a.png\n"; },
                  [](const ScriptSetup& s) {
                    // The link and the ".." below give the script a second path that shares no
                    // file name with the first. Comparing the two as text would not find them
                    // equal; they have to be resolved.
                    fs::create_symlink(s.Script(), s.temp.Root() / "link.txt");
                    return s.Tarn("--record " + ShellQuote((s.Shots() / ".." / "link.txt").string()));
                  },
                  2,
                  {"name the same file"},
                  0,
                  [](const ScriptSetup& s) { EXPECT_EQ(s.temp.ReadFile("s.txt"), "shot a.png\n"); }},
        ScriptRun{"a capture over the recording",
                  [] { return "shot a.png\n"; },
                  [](const ScriptSetup& s) {
                    // Nothing has created run.gif at this point, so the clash has to be found
                    // between two names of a file that does not exist yet.
                    const std::string file = ShellQuote((s.temp.Root() / "run.gif").string());
                    return s.Tarn("--record " + file + " --capture " + file);
                  },
                  2,
                  {"--record", "--capture", "name the same file"},
                  0,
                  nullptr},
        ScriptRun{
            "golden pictures in the shots folder",
            [] { return "shot a.png\n"; },
            [](const ScriptSetup& s) { return s.Tarn("--expect " + ShellQuote(s.Shots().string() + "/")); },
            2,
            {"--shots", "--expect", "name the same file"},
            0,
            nullptr},
        ScriptRun{
            "the console's capture over its script",
            [] { return "SetGraphicsMode 19\n"; },
            [](const ScriptSetup& s) { return s.Rarido("--capture " + ShellQuote(s.Script().string())); },
            2,
            {"name the same file"},
            0,
            [](const ScriptSetup& s) { EXPECT_EQ(s.temp.ReadFile("s.txt"), "SetGraphicsMode 19\n"); }},
        ScriptRun{"an at a day later",
                  [] { return "at 1573040\nshot day.png\n"; },
                  Tarn,
                  0,
                  {},
                  64 * kMegabyte,
                  [](const ScriptSetup& s) { ShotWritten(s, "day.png"); }},
        ScriptRun{"waits that add up past a day",
                  [] { return Repeated("wait 400000\n", 4) + "shot days.png\n"; },
                  Tarn,
                  0,
                  {},
                  64 * kMegabyte,
                  [](const ScriptSetup& s) { ShotWritten(s, "days.png"); }},
        ScriptRun{
            "an at past the latest tick",
            [] { return "at 2147483647\nshot a.png\n"; },
            Tarn,
            2,
            {"script line 1: at 2147483647 is past the latest tick a script may name, 11011280 (a week)"},
            0,
            nullptr},
        ScriptRun{"waits that add up past the latest tick",
                  [] { return Repeated("wait 1600000\n", 8) + "shot a.png\n"; },
                  Tarn,
                  2,
                  {"script line 7: the script's times reach tick 11200000, past the latest"},
                  0,
                  nullptr},
        ScriptRun{
            "a stray of a killed shot",
            [] { return "shot a.png\n"; },
            [](const ScriptSetup& s) {
              // Two leftovers that differ in the process number in their names: this one belongs
              // to a process that has ended, and the run is expected to remove it.
              s.temp.WriteFile(
                  "shots/a.png.tarn-" + std::to_string(testing_support::EndedProcessId()) + ".tmp", "part");
              // The test itself is the owner here and stays alive while it waits for the run, so
              // this file counts as still being written and has to remain.
              s.temp.WriteFile("shots/b.png.tarn-" + std::to_string(::getpid()) + ".tmp", "in progress");
              return s.Tarn();
            },
            0,
            {},
            0,
            [](const ScriptSetup& s) {
              std::vector<std::string> names;
              for (const auto& entry : fs::directory_iterator(s.Shots()))
                names.push_back(entry.path().filename().string());
              // A directory iterator gives names in no fixed order. The sorted list is compared
              // whole, so a file too many fails the test just as a missing one does.
              std::sort(names.begin(), names.end());
              EXPECT_EQ(names, (std::vector<std::string>{
                                   "a.png", "b.png.tarn-" + std::to_string(::getpid()) + ".tmp"}));
            }},
        ScriptRun{"a byte-order mark before the first line",
                  [] { return "\xEF\xBB\xBF# made in an editor\nshot a.png\n"; },
                  Tarn,
                  0,
                  {},
                  0,
                  [](const ScriptSetup& s) { ShotWritten(s, "a.png"); }},
        ScriptRun{"an at in the past",
                  [] { return "at 100\nkey F6\nwait 5\nat 50 shot a.png\n"; },
                  Tarn,
                  0,
                  {"script line 4: warning: at 50 is earlier than tick 105"},
                  0,
                  [](const ScriptSetup& s) { ShotWritten(s, "a.png"); }}));

}  // namespace

namespace {

// A message box killed while it is shown leaves its picture of the screen on
// the drive; the next run that takes the drive's lock removes it, and only it.
TEST(KilledMessageBox, TheNextRunRemovesItsScreenFile) {
  ScriptSetup setup;
  // Same name as the box's file, but in the system folder and not at the root of the drive, where
  // the box's own file appears.
  setup.temp.WriteFile("c/system/t~e~m~p~.qbp", "the user's file of the box's name");
  // Nothing in the script answers the box, so it is still up when the kill arrives.
  setup.WriteScript("SetGraphicsMode &H101\nqueue wait 10000000\nMsgBox \"t\" \"x\" 0 $r\n");
  // RunMeasured can't be used here because it waits for the end of the run. The exec in the
  // command matters again: the signal has to hit the program and not a shell in front of it.
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", (setup.Rarido() + " >/dev/null 2>&1").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const fs::path screen = setup.C() / "t~e~m~p~.qbp";
  // Looks every 10 ms, for 5 seconds at most, and goes on as soon as the file is there.
  for (int i = 0; i < 500 && !fs::exists(screen); ++i) usleep(10000);
  ASSERT_TRUE(fs::exists(screen)) << "the box never showed";
  // SIGKILL can't be caught, so the program gets no chance to tidy up. The wait after it makes
  // sure the process is gone before the file is checked and the next run starts.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Makes sure there is something to remove; without it the checks at the end could pass on an
  // empty case.
  ASSERT_TRUE(fs::exists(screen)) << "a kill leaves the file";

  // This script shows no box, so the removal can't be the work of a second box that reuses the
  // file and cleans up after itself.
  setup.WriteScript("print 1\n");
  const auto run = RunMeasured(setup.Rarido(), setup.temp.Root() / "output.txt");
  EXPECT_EQ(run.status, 0) << run.output;
  std::vector<std::string> left;
  // Lists the top folder without going into subfolders, so the user's file in system is not
  // counted below. The prefix leaves out the ending, to match whatever else begins with the box's
  // name.
  for (const auto& entry : fs::directory_iterator(setup.C()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& name) { return name.rfind("t~e~m~p", 0) == 0; }),
            0)
      << "the box's file and its record are gone";
  EXPECT_EQ(setup.temp.ReadFile("c/system/t~e~m~p~.qbp"), "the user's file of the box's name");
}

}  // namespace
