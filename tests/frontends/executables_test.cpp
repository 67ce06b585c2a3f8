// End-to-end tests of the executables on a copy of the sample drive.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadPng;
using testing_support::RunCommand;
using testing_support::ShellQuote;

// A copy of the built sample drive in a temporary folder, with a shots folder.
struct SampleDriveCopy {
  // The drive member is declared last but is constructed before this body runs, so its root
  // already exists when the sample drive is copied into it.
  SampleDriveCopy() {
    fs::copy(TARN_BUILT_DRIVE, drive.Root() / "c", fs::copy_options::recursive);
    fs::create_directories(Shots());
  }
  fs::path C() const { return drive.Root() / "c"; }
  fs::path Shots() const { return drive.Root() / "shots"; }
  // Every call writes the same script.txt, so a new script replaces the previous one. Tests with
  // several runs must let one run finish before they prepare the next.
  fs::path Script(const std::string& text) const {
    drive.WriteFile("script.txt", text);
    return drive.Root() / "script.txt";
  }
  // The caller's options come last so that they can repeat a default given here: some tests pass
  // --log off or a second --shots and rely on the later one winning. The internet host is a
  // loopback port where no web server is expected, so the boot's internet test stays on this
  // machine.
  std::string Tarn(const std::string& options) const {
    return std::string(TARN_EXECUTABLE) + " --headless --log plain --drive " + ShellQuote(C().string()) +
           " --shots " + ShellQuote(Shots().string()) + " --internet-host 127.0.0.1:9 " + options;
  }
  testing_support::TemporaryDrive drive;
};

TEST(Tarn, HeadlessBootEndsWithADesktopScreenshot) {
  SampleDriveCopy copy;
  // Without a script the run has to end by itself, and desktop.png is the picture it leaves
  // behind.
  const auto result = RunCommand(copy.Tarn(""));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("Welcome to Tarn 2.0  3"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Text boot sequence finished"), std::string::npos) << result.output;
  const auto shot = ReadPng(copy.Shots() / "desktop.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  // The checks below compare palette indexes, not colours, so they mean something only for a
  // paletted picture. ASSERT stops the test before they run on any other kind.
  ASSERT_TRUE(shot.paletted);
  // The menu bar's bevel: row 17 in colour 8, row 18 in colour 0.
  EXPECT_EQ(shot.Index(200, 17), 8);
  EXPECT_EQ(shot.Index(200, 18), 0);
  // The window of the "macos" theme: its outline in colour 0 at (50, 50).
  EXPECT_EQ(shot.Index(50, 50), 0);
  // A point in the window's body. The drag tests read the same point again: it stays 29 under
  // "beos" and becomes 117 once the window has moved away.
  EXPECT_EQ(shot.Index(60, 120), 29);
}

TEST(Tarn, ScriptSwitchesThemeDragsTheWindowAndEndsWithEscape) {
  SampleDriveCopy copy;
  // The first half switches the theme and drags the window with a wait between the mouse steps;
  // the second half switches the theme again while the window is in its new place. The shot after
  // Escape is bait: it may only be taken if the key fails to end the run.
  const fs::path script = copy.Script(
      "wait 400\n"
      "key F6\n"
      "wait 2\n"
      "shot beos.png\n"
      "move 100 60\n"
      "press left\n"
      "wait 1\n"
      "move 200 160\n"
      "wait 1\n"
      "release left\n"
      "wait 2\n"
      "shot dragged.png\n"
      "key F7\n"
      "wait 2\n"
      "shot redmond.png\n"
      "key Escape\n"
      "wait 100\n"
      "shot never.png\n");
  const auto result = RunCommand(copy.Tarn("--script " + ShellQuote(script.string())));
  ASSERT_EQ(result.status, 0) << result.output;
  // The status of 0 checked above also shows that Escape counts as a normal end, not as a failure.
  EXPECT_FALSE(fs::exists(copy.Shots() / "never.png")) << "Escape did not end the run";

  const auto beos = ReadPng(copy.Shots() / "beos.png");
  // In this theme the body's border lies 18 rows below the window's top at y 50, so it is read at
  // y 68. The tab fills the rows above it, which is why (55, 55) has a different index.
  EXPECT_EQ(beos.Index(50, 50 + 18), 20) << "beos body border";
  EXPECT_EQ(beos.Index(60, 120), 29) << "beos body";
  EXPECT_EQ(beos.Index(55, 55), 87) << "beos tab";

  // Grabbed at (100, 60) and let go at (200, 160): the window moved by (100, 100).
  const auto dragged = ReadPng(copy.Shots() / "dragged.png");
  // These are the first two points from above, each shifted by the drag: (50, 68) becomes (150,
  // 168) and (60, 120) becomes (160, 220). The indexes must be the same as before.
  EXPECT_EQ(dragged.Index(150, 150 + 18), 20);
  EXPECT_EQ(dragged.Index(160, 220), 29);
  const auto redmond = ReadPng(copy.Shots() / "redmond.png");
  // The window is still where the drag left it, so this point is 330 columns and 10 rows in from
  // the corner at (150, 150).
  EXPECT_EQ(redmond.Index(480, 160), 68) << "redmond title bar";
  EXPECT_EQ(redmond.Index(300, 300), 0) << "redmond lower edge";
}

TEST(Tarn, DosSwitchSkipsTheInternetTest) {
  SampleDriveCopy copy;
  // By the usual convention a bare -- ends the executable's own options, so -dos is passed on
  // instead of being rejected as unknown.
  const auto result = RunCommand(copy.Tarn("-- -dos"));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find(" disabled in DOS mode"), std::string::npos) << result.output;
}

TEST(Tarn, BadOptionsAndAMissingDriveAreReported) {
  // Status 2 stands for a command line or input that cannot be used. The two numeric cases sit
  // just outside their ranges: 0 is one below the minimum of 1, and -1 is one below 0.
  const struct {
    const char* options;
    int status;
    const char* message;
  } cases[] = {
      {"--frobnicate", 2, "unknown option \"--frobnicate\""},
      {"--scale 0", 2, "--scale needs a whole number from 1 to 8"},
      {"--drive-space -1", 2, "--drive-space needs a whole number from 0 to 1048576"},
      {"--drive /nonexistent/tarn-drive", 2, "does not exist"},
      {"--script /nonexistent/script.txt", 2, "/nonexistent/script.txt cannot be read"},
  };
  // A run that gets as far as the drive copies the sample drive to a home of its own.
  testing_support::TemporaryDrive data;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    // The command is built by hand because SampleDriveCopy::Tarn would add a valid --drive and
    // other options of its own. XDG_DATA_HOME points into the temporary folder, so a run that
    // creates a drive does not touch the one of the user running the tests.
    const auto result = RunCommand("env XDG_DATA_HOME=" + ShellQuote(data.Root().string()) + " " +
                                   TARN_EXECUTABLE + " --headless " + c.options);
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

TEST(Tarn, NoVesaBiosEndsTheBootWithItsMessage) {
  SampleDriveCopy copy;
  const auto result = RunCommand(copy.Tarn("--no-vesa"));
  // Any status but 0 passes; the message is what identifies the reason, and it is matched letter
  // for letter as the program prints it.
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("Keine VESA-Karte endeckt!"), std::string::npos) << result.output;
}

TEST(Tarn, TheProgramEndMessageReachesStandardErrorInUtf8) {
  SampleDriveCopy copy;
  // Too little video memory for 640 x 480 x 256: "Grafik-Modus &H101 nicht
  // verfügbar!", whose ü is the byte 81h on the text screen.
  const auto result = RunCommand(copy.Tarn("--video-memory 256 --log off"));
  EXPECT_EQ(result.status, 1);
  // The whole output is compared, not searched, so with the log off nothing else may be printed.
  // The address in the first message comes from the --internet-host that Tarn() passes.
  EXPECT_EQ(result.output,
            "tarn: the internet test found no test document at http://127.0.0.1:9/dorn/inet.txt; name a web "
            "server that serves it with --internet-host HOST[:PORT]\n"
            "Grafik-Modus &H101 nicht verfügbar!\n");
}

TEST(Tarn, TheTextScreenMirrorIsUtf8) {
  SampleDriveCopy copy;
  // Standard error is thrown away here because the end message is printed there too. What is left
  // can only match through the log of the text screen.
  const auto result = RunCommand(copy.Tarn("--video-memory 256 --log plain 2>/dev/null"));
  EXPECT_NE(result.output.find("\nGrafik-Modus &H101 nicht verfügbar!\n"), std::string::npos)
      << result.output;
  // In UTF-8 ü is the bytes C3h BCh, so a byte 81h here would mean that the screen's own encoding
  // leaked through. The check covers the whole output, so a character whose UTF-8 form contains
  // 81h, such as Á (C3h 81h), would fail it too.
  EXPECT_EQ(result.output.find('\x81'), std::string::npos) << result.output;
}

// ./scripts/run on a machine where no window opens, with HOME in a
// temporary folder: it runs headless and boots the same drive copy each time.
TEST(RunScript, FallsBackToHeadlessAndKeepsTheUsersDrive) {
  testing_support::TemporaryDrive home;
  // An X server for display N has its socket at /tmp/.X11-unix/XN. The loop counts up from 55 to
  // the first number without one, so that DISPLAY is set but leads to no server.
  int unused = 55;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  const fs::path shots = home.Root() / "shots";
  // Without XDG_DATA_HOME the drive has to land under HOME, which is the temporary folder, and
  // without WAYLAND_DISPLAY no window can open by that way either. TARN_EXECUTABLE tells the
  // script which binary to start.
  const std::string run =
      "env -u XDG_DATA_HOME -u WAYLAND_DISPLAY HOME=" + ShellQuote(home.Root().string()) +
      " DISPLAY=:" + std::to_string(unused) + " TARN_EXECUTABLE=" + TARN_EXECUTABLE + " " + TARN_SOURCE_DIR +
      "/scripts/run --internet-host 127.0.0.1:9 --log off --shots " + ShellQuote(shots.string());
  const fs::path drive = home.Root() / ".local/share/tarn/drive";

  const auto first = RunCommand(run);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("run: no window can be opened here, so tarn runs headless"), std::string::npos)
      << first.output;
  EXPECT_NE(first.output.find("the drive is " + drive.string() + ", a copy of the sample drive"),
            std::string::npos)
      << first.output;
  // This point tells the two themes apart: 15 under "macos" here, 87 under "beos" after the second
  // run.
  EXPECT_EQ(ReadPng(shots / "desktop.png").Index(55, 55), 15) << "macos: the title strip";

  // The user picks the "beos" theme.
  const std::string gfx = home.ReadFile(".local/share/tarn/drive/system/ini/gfx.ini");
  const size_t theme = gfx.find("macos");
  // The edit below needs a real position. With npos, theme + 5 would wrap around to 4 and the rest
  // of the file would be appended from there.
  ASSERT_NE(theme, std::string::npos) << gfx;
  // Only the theme's name is replaced; 5 is the length of "macos", so the text before and after it
  // stays as it was.
  home.WriteFile(".local/share/tarn/drive/system/ini/gfx.ini",
                 gfx.substr(0, theme) + "beos" + gfx.substr(theme + 5));

  // The very same command again. The next checks show in turn that no new copy was announced, that
  // the edited file survived and that the boot used it.
  const auto second = RunCommand(run);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(second.output.find("copy of the sample drive"), std::string::npos) << second.output;
  EXPECT_NE(home.ReadFile(".local/share/tarn/drive/system/ini/gfx.ini").find("beos"), std::string::npos);
  EXPECT_EQ(ReadPng(shots / "desktop.png").Index(55, 55), 87) << "beos: the window's tab";
}

// Whether a server listens on the port of 127.0.0.1.
bool Listening(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Socket addresses hold the port and the host in network byte order, hence htons and htonl.
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On the loopback interface a port without a listener refuses the connection at once, so the
  // blocking call needs no timeout of its own.
  const bool connected = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socket);
  return connected;
}

// The port ./scripts/run says its internet test's server has, or 0.
int ServerPort(const std::string& output) {
  // The text must match the script's message up to the colon before the port, or the port reads as
  // 0.
  const std::string said = "run: the internet test's server is http://127.0.0.1:";
  const size_t at = output.find(said);
  return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + said.size());
}

// Runs the command in a process group of its own, its output going to the
// file, and sends the group SIGINT, as Ctrl+C does, once the output holds
// the text. Returns the exit status and the output.
testing_support::CommandResult Interrupted(const std::string& command, const fs::path& output,
                                           const std::string& text) {
  const pid_t child = fork();
  if (child == 0) {
    // Parent and child both set the group, because either may run first after the fork. Whichever
    // comes first, the group exists before the parent signals it.
    setpgid(0, 0);
    const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Both streams go to one file, so the parent can search messages from either in the order they
    // were written.
    dup2(file, STDOUT_FILENO);
    dup2(file, STDERR_FILENO);
    // The exec makes the command take the shell's place under the same process id, so the status
    // collected below is the command's own.
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves out the exit handlers and buffered output
    // inherited from the test program, which would otherwise run a second time in the child; 127
    // is the shell's status for a command that could not be found.
    _exit(127);
  }
  setpgid(child, child);
  testing_support::CommandResult result;
  // Polls up to 600 times at 50 ms, about 30 seconds. If the text never appears the signal is sent
  // all the same, so the wait has an end and the caller's checks report what is missing.
  for (int i = 0; i < 600 && result.output.find(text) == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(output);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A negative process id addresses the whole group, so the script and what it started in that
  // group get the signal together, as they would from a terminal.
  kill(-child, SIGINT);
  int status = 0;
  waitpid(child, &status, 0);
  // The file is read once more after the child has ended, since the last copy from the loop lacks
  // what was printed on the way out.
  std::ifstream in(output);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A child that was killed by the signal instead of exiting has no exit status and yields -1,
  // which matches no expected status.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// ./scripts/run serves the boot's internet test itself, so the first boot
// reads "ok", and its server is gone when the run ends, by Ctrl+C too (while
// a stand-in for tarn waits).
TEST(RunScript, ServesTheInternetTestForTheRunOnly) {
  testing_support::TemporaryDrive home;
  // The sleep of 60 seconds outlasts the 30 seconds that Interrupted may poll, so the run is still
  // going when the signal arrives.
  home.WriteFile("waits", "#!/bin/sh\nexec sleep 60\n");
  // The script starts this file as a program, so it needs the execute permission.
  fs::permissions(home.Root() / "waits", fs::perms::owner_all);
  // The string ends in "TARN_EXECUTABLE=" so that each case can append the program to run.
  // TARN_INTERNET_HOST is removed, and no --internet-host is given, so that the script has to
  // provide the server itself.
  const std::string environment =
      "env -u XDG_DATA_HOME -u WAYLAND_DISPLAY -u DISPLAY -u TARN_INTERNET_HOST HOME=" +
      ShellQuote(home.Root().string()) + " TARN_EXECUTABLE=";
  const std::string script = std::string(TARN_SOURCE_DIR) + "/scripts/run --log plain --shots " +
                             ShellQuote((home.Root() / "shots").string());
  const struct {
    const char* what;
    // The lambdas capture by reference; the strings and the temporary folder they use are declared
    // before the table and outlive it.
    std::function<testing_support::CommandResult()> run;
    // 130 for Ctrl+C is the shell convention of 128 plus the signal's number, which is 2 for
    // SIGINT.
    int status;
    const char* log;
  } cases[] = {
      {"a boot to the desktop", [&] { return RunCommand(environment + TARN_EXECUTABLE + " " + script); }, 0,
       "\nTesting internet configuration\n  ok\n"},
      {"Ctrl+C",
       [&] {
         // The text waited for is part of the line that ServerPort reads, so the signal is not
         // sent before the server has been announced.
         return Interrupted(environment + ShellQuote((home.Root() / "waits").string()) + " " + script,
                            home.Root() / "output", "server is");
       },
       130, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = c.run();
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.log), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("tarn: the internet test found no"), std::string::npos) << result.output;
    const int port = ServerPort(result.output);
    // Without a port the check below would prove nothing, so the test stops here.
    ASSERT_NE(port, 0) << result.output;
    EXPECT_FALSE(Listening(port)) << "the server on port " << port << " is still running";
  }
}

TEST(Rarido, ConsoleRunsAMessageBoxWithQueuedKeys) {
  SampleDriveCopy copy;
  // The console works line by line and MsgBox waits for a key, so the wait, the shot and the Enter
  // have to be lined up before it. Enter then answers the box, and the shot shows it still open.
  const fs::path script = copy.Script(
      "SetGraphicsMode &H101\n"
      "queue wait 3\n"
      "queue shot box.png\n"
      "key Enter\n"
      "MsgBox \"Frage\" \"Weiter?\" 4 $answer\n"
      "print $answer\n");
  // The script names box.png without a folder, so the command first changes to the shots folder,
  // where the last check looks for it.
  const auto result = RunCommand("cd " + ShellQuote(copy.Shots().string()) + " && " + RARIDO_EXECUTABLE +
                                 " run --log off --drive " + ShellQuote(copy.C().string()) + " " +
                                 ShellQuote(script.string()));
  ASSERT_EQ(result.status, 0) << result.output;
  // With the log off, the only output is what the print line writes, so it can be compared whole.
  EXPECT_EQ(result.output, "BOX_JA\n");
  EXPECT_TRUE(fs::exists(copy.Shots() / "box.png"));
}

TEST(Rarido, MalformedConsoleLineGivesItsNumberAndStatus2) {
  SampleDriveCopy copy;
  const fs::path script = copy.Script("SetGraphicsMode 19\nDrawLine 1\n");
  const auto result = RunCommand(std::string(RARIDO_EXECUTABLE) + " run --drive " +
                                 ShellQuote(copy.C().string()) + " " + ShellQuote(script.string()));
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.output.find("line 2: DrawLine takes 6 arguments, not 1"), std::string::npos)
      << result.output;
}

TEST(Rarido, InfoShowAndConvertAPictureOfTheDrive) {
  SampleDriveCopy copy;
  // Begins with a space because it is appended to the end of each command below.
  const std::string drive = " --drive " + ShellQuote(copy.C().string());
  const auto info = RunCommand(std::string(RARIDO_EXECUTABLE) + " info system/gfx/config.gif" + drive);
  ASSERT_EQ(info.status, 0) << info.output;
  // The size and depth given here are the reference for the conversions: the PNG must have the
  // same 32 x 32 pixels, and the BMP must differ only in its VERSION line.
  EXPECT_EQ(info.output, "VERSION=GIF87a\nBPP=8\nXLEN=32\nYLEN=32\n");

  const fs::path png = copy.Shots() / "config.png";
  const auto convert = RunCommand(std::string(RARIDO_EXECUTABLE) + " convert system/gfx/config.gif " +
                                  ShellQuote(png.string()) + drive);
  ASSERT_EQ(convert.status, 0) << convert.output;
  const auto picture = ReadPng(png);
  EXPECT_EQ(picture.width, 32);
  EXPECT_EQ(picture.height, 32);

  // The BMP is input to the two commands that follow, info and show, so a failure here ends the
  // test.
  const auto bmp =
      RunCommand(std::string(RARIDO_EXECUTABLE) + " convert system/gfx/config.gif config.bmp" + drive);
  ASSERT_EQ(bmp.status, 0) << bmp.output;
  const auto bmpInfo = RunCommand(std::string(RARIDO_EXECUTABLE) + " info config.bmp" + drive);
  EXPECT_EQ(bmpInfo.output, "VERSION=BM\nBPP=8\nXLEN=32\nYLEN=32\n");

  const fs::path shown = copy.Shots() / "show.png";
  const auto show =
      RunCommand(std::string(RARIDO_EXECUTABLE) + " show config.bmp --mode 19 --at 10 20 --png " +
                 ShellQuote(shown.string()) + drive);
  ASSERT_EQ(show.status, 0) << show.output;
  const auto screen = ReadPng(shown);
  EXPECT_EQ(screen.width, 320);
  // The picture was placed at (10, 20), so its pixel (5, 5) has to appear at (15, 25) of the
  // screen with the same palette index.
  EXPECT_EQ(screen.Index(10 + 5, 20 + 5), picture.Index(5, 5));
}

// ImageMagick's count of the pixels that differ between two pictures; -1
// when it cannot compare them.
long DifferingPixels(const fs::path& a, const fs::path& b) {
  // The AE metric counts differing pixels and is printed on standard error, while null: discards
  // the difference picture that compare would otherwise write.
  const auto result =
      RunCommand("compare -metric AE " + ShellQuote(a.string()) + " " + ShellQuote(b.string()) + " null:");
  // compare exits with 0 for equal pictures, 1 for different ones and 2 for an error, so only a
  // status above 1 means that there is no count. The -1 fails the callers' checks for 0 and for
  // more than 10000 alike.
  return result.status > 1 ? -1 : std::atol(result.output.c_str());
}

// Reads in binary so that pictures can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits out the boot, 400 ticks or about 22 seconds at 18.2065 ticks a second, and then switches
// to the "beos" theme. It ends with a newline so that further script lines can be appended
// directly.
constexpr const char* kToBeos = "wait 400\nkey F6\n";

TEST(Tarn, TheReadmeDragAndADragWithoutWaitsMoveTheWindowAlike) {
  // "readme" must stay first: its shot is the reference for the others, and in its own turn it is
  // compared with itself. The first two cases send their whole drag without a wait, the third
  // spreads it over ticks.
  const struct {
    const char* name;
    const char* steps;
  } cases[] = {
      {"readme", "move 100 60\npress left\nmove 200 160\nrelease left\n"},
      {"steps", "move 100 60\npress left\nmove 130 90\nmove 170 130\nmove 200 160\nrelease left\n"},
      {"waits", "move 100 60\nwait 1\npress left\nwait 1\nmove 200 160\nwait 1\nrelease left\n"},
  };
  SampleDriveCopy copy;
  // Takes still.png, the same desktop without a drag, which shows below that the window moved at
  // all and not merely alike in each case.
  ASSERT_EQ(
      RunCommand(
          copy.Tarn("--script " +
                    ShellQuote(copy.Script(std::string(kToBeos) + "wait 2\nshot still.png\n").string())))
          .status,
      0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shot = std::string(c.name) + ".png";
    const auto result = RunCommand(copy.Tarn(
        "--script " +
        ShellQuote(copy.Script(std::string(kToBeos) + c.steps + "wait 2\nshot " + shot + "\n").string())));
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(DifferingPixels(copy.Shots() / "readme.png", copy.Shots() / shot), 0);
    // The window moved by 100, 100: its title strip is at y 150 now.
    EXPECT_GT(DifferingPixels(copy.Shots() / "still.png", copy.Shots() / shot), 10000);
    // Index 29, the window's body, is at this point before the drag.
    EXPECT_EQ(ReadPng(copy.Shots() / shot).Index(60, 120), 117) << "the desktop where the window was";
  }
}

TEST(Tarn, ARecordedRunPlaysBackToTheSameShots) {
  SampleDriveCopy copy;
  const fs::path recording = copy.drive.Root() / "session.script";
  const auto recorded = RunCommand(
      copy.Tarn("--record " + ShellQuote(recording.string()) + " --script " +
                ShellQuote(copy.Script(std::string(kToBeos) +
                                       "move 100 60\npress left\nmove 150 90\nmove 200 160\nrelease left\n"
                                       "wait 3\nshot one.png\ntype zyäö\nkey F7\nwait 1\nshot two.png\n")
                               .string())));
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const std::string script = ReadFile(recording);
  // The recording holds absolute ticks instead of waits. With no wait between them, the key, the
  // move and the press all carry tick 400.
  EXPECT_NE(script.find("\nat 400 key F6\nat 400 move 100 60\nat 400 press left\n"), std::string::npos)
      << script;
  // The script typed "zyäö" in one line, but the recording has a line for the ä alone, still in
  // UTF-8.
  EXPECT_NE(script.find(" type ä\n"), std::string::npos) << script;
  EXPECT_NE(script.find(" shot two.png\n"), std::string::npos) << script;

  // The replay gets a folder of its own, or its shots would overwrite the ones they are compared
  // with.
  fs::create_directories(copy.drive.Root() / "replay");
  const auto replayed = RunCommand(copy.Tarn("--script " + ShellQuote(recording.string()) + " --shots " +
                                             ShellQuote((copy.drive.Root() / "replay").string())));
  ASSERT_EQ(replayed.status, 0) << replayed.output;
  for (const char* shot : {"one.png", "two.png"}) {
    SCOPED_TRACE(shot);
    // The files must be equal byte for byte, which is stricter than equal pixels.
    EXPECT_EQ(ReadFile(copy.drive.Root() / "replay" / shot), ReadFile(copy.Shots() / shot));
  }
}

// The delays of a GIF's frames as giflib reads them, in hundredths of a second.
std::vector<long> GifDelays(const fs::path& gif) {
  // gifbuild -d prints the GIF as text, and grep keeps the indented lines that hold a frame's
  // delay. If either tool fails the list comes out empty, which the caller notices by comparing
  // its length with the number of frames.
  const auto result = RunCommand("gifbuild -d " + ShellQuote(gif.string()) + " | grep -E '^\\s+delay '");
  std::vector<long> delays;
  std::istringstream lines(result.output);
  for (std::string word, line; std::getline(lines, line);) {
    std::istringstream words(line);
    long delay = 0;
    // The first word is "delay" itself and is dropped; the number after it is kept.
    if (words >> word >> delay) delays.push_back(delay);
  }
  return delays;
}

TEST(Tarn, ACaptureIsAnAnimatedGifOfThePagesChanges) {
  SampleDriveCopy copy;
  const fs::path gif = copy.drive.Root() / "run.gif";
  // The late steps use absolute ticks, so the run ends at tick 500 whatever the drag took. The
  // final shot comes 10 ticks after the theme change, and no input follows it before the end, so
  // it should equal the last frame.
  const auto result = RunCommand(
      copy.Tarn("--capture " + ShellQuote(gif.string()) + " --script " +
                ShellQuote(copy.Script(std::string(kToBeos) +
                                       "move 100 60\npress left\nmove 150 90\nmove 200 160\nrelease left\n"
                                       "at 450 key F7\nat 460 shot final.png\nat 500 quit\n")
                               .string())));
  ASSERT_EQ(result.status, 0) << result.output;

  // Prints one line per frame with its delay and the size of the logical screen, so counting the
  // newlines counts the frames.
  const auto frames = RunCommand("identify -format '%T %W %H\\n' " + ShellQuote(gif.string()));
  ASSERT_EQ(frames.status, 0) << frames.output;
  const long count = std::count(frames.output.begin(), frames.output.end(), '\n');
  EXPECT_GT(count, 5) << frames.output;
  // The boot log's 640 x 400 text mode lies in the desktop's 640 x 480.
  std::istringstream sizes(frames.output);
  // Cutting at the first space drops the delay: "5 640 480" leaves " 640 480".
  for (std::string line; std::getline(sizes, line);)
    EXPECT_EQ(line.substr(line.find(' ')), " 640 480") << "the logical screen of every frame";

  const fs::path last = copy.drive.Root() / "last.png";
  // A frame may hold only the part that changed. -coalesce builds the full picture of each one,
  // which a comparison with a screenshot needs.
  ASSERT_EQ(RunCommand("convert " + ShellQuote(gif.string()) + " -coalesce " +
                       ShellQuote((copy.drive.Root() / "frame-%03d.png").string()))
                .status,
            0);
  // Frames are numbered from 0 and padded to three digits, as %03d does: with 12 frames the last
  // number is 11, so one zero is added for frame-011.png. The padding works for up to 1000 frames.
  const fs::path lastFrame =
      copy.drive.Root() / ("frame-" + std::string(3 - std::to_string(count - 1).size(), '0') +
                           std::to_string(count - 1) + ".png");
  EXPECT_EQ(DifferingPixels(lastFrame, copy.Shots() / "final.png"), 0) << lastFrame;

  const std::vector<long> delays = GifDelays(gif);
  ASSERT_EQ(static_cast<long>(delays.size()), count);
  long total = 0;
  for (const long delay : delays) total += delay;
  // 500 ticks of 1/18.2065 s; each frame's delay within a tick.
  EXPECT_NEAR(total, 500 * 100 / 18.2065, 100 / 18.2065);
  EXPECT_LT(fs::file_size(gif), 1u << 20);
}

// The panel of a diff picture (0 golden, 1 actual, 2 difference) cut out
// by ImageMagick, as a file beside it.
fs::path DiffPanel(const fs::path& diff, int panel) {
  const fs::path out = diff.parent_path() / ("panel" + std::to_string(panel) + ".png");
  // The panels are 640 wide and start 644 apart, so panel 2 begins at x 1288. +repage drops the
  // offset that the crop leaves behind, so the result compares as a plain 640 x 480 picture.
  RunCommand("convert " + ShellQuote(diff.string()) + " -crop 640x480+" + std::to_string(panel * 644) +
             "+0 +repage " + ShellQuote(out.string()));
  return out;
}

// How many pixels of a picture ImageMagick sees with full red and blue.
long MagentaPixels(const fs::path& picture) {
  // Each pixel becomes 1 or 0, so the mean times the area is the number of matching pixels;
  // rounding removes the error of the division.
  const auto result = RunCommand("convert " + ShellQuote(picture.string()) +
                                 " -fx 'r == 1 && b == 1 ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:");
  return std::atol(result.output.c_str());
}

TEST(Tarn, ExpectComparesEveryShotWithItsGolden) {
  SampleDriveCopy copy;
  // Only named here, not created, because the first run below needs the folder to be missing.
  const fs::path golden = copy.drive.Root() / "golden";
  const fs::path junit = copy.drive.Root() / "screens.xml";
  // Each run uses the same golden folder, report and shots folder, so the runs build on each other
  // and their order matters.
  auto tarn = [&](const std::string& script, const std::string& options) {
    const fs::path file = copy.Script(std::string(kToBeos) + script);
    return RunCommand(copy.Tarn("--script " + ShellQuote(file.string()) + " --expect " +
                                ShellQuote(golden.string()) + " --junit " + ShellQuote(junit.string()) + " " +
                                options));
  };
  const std::string shot = "wait 2\nshot beos.png\n";

  const auto missing = tarn(shot, "");
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_NE(missing.output.find("the golden folder " + golden.string() + " does not exist"),
            std::string::npos)
      << missing.output;
  EXPECT_NE(missing.output.find("--update-goldens"), std::string::npos) << missing.output;
  // A run without --update-goldens must not create the folder it complains about.
  EXPECT_FALSE(fs::exists(golden));

  const auto updated = tarn(shot, "--update-goldens");
  EXPECT_EQ(updated.status, 0) << updated.output;
  EXPECT_NE(updated.output.find("screens: 0 same, 0 differ, 1 new; 1 golden picture written\n"),
            std::string::npos)
      << updated.output;
  // Everything after this changes or compares this golden, so it first has to be an exact copy of
  // the shot.
  ASSERT_EQ(ReadFile(golden / "beos.png"), ReadFile(copy.Shots() / "beos.png"));

  // 20 x 5 pixels of the golden painted a colour the desktop does not have.
  ASSERT_EQ(RunCommand("convert " + ShellQuote((golden / "beos.png").string()) +
                       " -fill '#FF00FF' -draw 'rectangle 300,400 319,404' " +
                       ShellQuote((golden / "beos.png").string()))
                .status,
            0);
  // Both corners of the painted rectangle belong to it: 300 to 319 is 20 columns and 400 to 404 is
  // 5 rows, so 100 pixels differ.
  const auto failing = tarn(shot, "");
  EXPECT_EQ(failing.status, 1) << failing.output;
  EXPECT_NE(failing.output.find("beos.png: 100 pixels differ in (300, 400)-(319, 404)\n"
                                "screens: 0 same, 1 differ, 0 new\n"),
            std::string::npos)
      << failing.output;
  for (const char* path : {"    golden ", "    actual ", "    diff   "}) {
    EXPECT_NE(failing.output.find(path), std::string::npos) << path << failing.output;
  }
  EXPECT_EQ(DifferingPixels(copy.Shots() / "beos.actual.png", copy.Shots() / "beos.png"), 0);
  const fs::path diff = copy.Shots() / "beos.diff.png";
  EXPECT_EQ(DifferingPixels(DiffPanel(diff, 0), golden / "beos.png"), 0) << "the golden at the left";
  EXPECT_EQ(DifferingPixels(DiffPanel(diff, 1), copy.Shots() / "beos.png"), 0) << "the shot in the middle";
  // The third panel must mark exactly the pixels that differ, no more and no fewer.
  EXPECT_EQ(MagentaPixels(DiffPanel(diff, 2)), 100) << "the difference at the right";
  EXPECT_NE(ReadFile(junit).find(
                "<failure type=\"differs\" message=\"100 pixels differ in (300, 400)-(319, 404)\">"),
            std::string::npos)
      << ReadFile(junit);

  // The limit is inclusive: 100 differing pixels fail at 99 and pass at 100. A mask includes its
  // corners too, so one that ends at column 318 leaves column 319 open, 5 pixels in 5 rows.
  const struct {
    const char* what;
    std::string script;
    const char* options;
    int status;
    const char* said;
  } cases[] = {
      {"99 differing pixels allowed", shot, "--max-diff-pixels 99", 1, "screens: 0 same, 1 differ, 0 new\n"},
      {"100 differing pixels allowed", shot, "--max-diff-pixels 100", 0,
       "screens: 1 same (1 within the 100 differing pixels allowed), 0 differ, 0 new\n"},
      {"a mask over the change", "mask 300 400 319 404\n" + shot, "", 0,
       "screens: 1 same, 0 differ, 0 new\n"},
      {"a mask over part of it", "mask 300 400 318 404\n" + shot, "", 1,
       "beos.png: 5 pixels differ in (319, 400)-(319, 404)\n"},
      {"the mask taken away again", "mask 300 400 319 404\nunmask\n" + shot, "", 1, "100 pixels differ"},
  };
  // The order of the cases matters for the file checks: the second case passes right after a
  // failure and must remove its pictures, and the fourth fails after two passes and must write
  // them again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = tarn(c.script, c.options);
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    // A passing shot leaves nothing of the earlier failures.
    EXPECT_EQ(fs::exists(diff), c.status != 0);
    EXPECT_EQ(fs::exists(copy.Shots() / "beos.actual.png"), c.status != 0);
  }

  fs::create_directories(copy.drive.Root() / "empty");
  // This run cannot use the lambda, which names the golden folder from above. The folder exists
  // here but is empty, so it is the missing picture and not a missing folder that has to fail the
  // run.
  const auto strict = RunCommand(
      copy.Tarn("--script " + ShellQuote(copy.Script(std::string(kToBeos) + shot).string()) +
                " --expect-strict --expect " + ShellQuote((copy.drive.Root() / "empty").string())));
  EXPECT_EQ(strict.status, 1) << strict.output;
  EXPECT_NE(strict.output.find("a missing golden fails the run"), std::string::npos) << strict.output;
  EXPECT_TRUE(fs::is_empty(copy.drive.Root() / "empty"));
  // The new picture is left among the shots, while the golden folder stays untouched.
  EXPECT_TRUE(fs::exists(copy.Shots() / "beos.new.png"));
}

}  // namespace
