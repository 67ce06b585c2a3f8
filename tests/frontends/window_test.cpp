// The window as the X server shows it. Each test starts a virtual X server of
// its own on a free display, runs tarn or the forms demo in a window, drives
// it with xdotool and reads the screen back with ImageMagick, scrot and
// xdotool; the pictures are compared with headless screenshots of the same
// boot.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::RunCommand;
using testing_support::ShellQuote;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits until the condition holds; false after the time limit.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// A command run through /bin/sh in the background, its standard output and
// standard error going to a file. Killed if it still runs at the end.
class Process {
 public:
  Process(const std::string& command, fs::path output) : output_(std::move(output)) {
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      execl("/bin/sh", "sh", "-c", ("exec env " + command).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Process() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The exit status; -1 when it had to be killed at the time limit.
  int Wait(std::chrono::milliseconds limit) {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Asks the program to end, as closing its window or Ctrl+C in its terminal
  // does; its exit status, -1 when it had to be killed.
  int Terminate(std::chrono::milliseconds limit) {
    kill(pid_, SIGTERM);
    return Wait(limit);
  }
  std::string Output() const { return ReadText(output_); }
  pid_t Pid() const { return pid_; }

 private:
  fs::path output_;
  pid_t pid_ = -1;
};

// Xvfb on the first free display, which it reports through -displayfd, so
// tests and other users of Xvfb on the machine never collide. -noreset keeps
// it from resetting whenever its last client goes: a client connecting
// during a reset is refused, and a reset puts the pointer back.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&readable, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }
  // The environment for a command on this display. xdotool reads the UTF-8
  // window title only in a UTF-8 locale; the X client libraries keep a few
  // allocations to the end, which a sanitizer build would report as leaks.
  std::string Env() const { return "DISPLAY=" + name_ + " LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 "; }
  testing_support::CommandResult Run(const std::string& command) const { return RunCommand(Env() + command); }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct Geometry {
  long window = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::string Text() const {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
           std::to_string(y);
  }
};

// The geometry of the program's window (found by its class, the executable's
// name), as the X server has it. Under a window manager that puts the window
// into a frame, xdotool adds the window's offset in the frame to its place a
// second time, so the place comes from xwininfo. Waits for the window to be
// mapped: a program starting on a loaded machine takes a while.
std::optional<Geometry> WindowGeometry(const VirtualDisplay& display, const std::string& windowClass) {
  const auto result = display.Run("timeout 60 xdotool search --sync --onlyvisible --classname " +
                                  windowClass + " getwindowgeometry --shell");
  if (result.status != 0) return std::nullopt;
  std::map<std::string, long> values;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = std::atol(line.c_str() + equals + 1);
  }
  if (!values.count("WIDTH")) return std::nullopt;
  Geometry geometry{values["WINDOW"], static_cast<int>(values["X"]), static_cast<int>(values["Y"]),
                    static_cast<int>(values["WIDTH"]), static_cast<int>(values["HEIGHT"])};
  std::istringstream info(display.Run("xwininfo -id " + std::to_string(geometry.window)).output);
  for (std::string line; std::getline(info, line);) {
    const size_t colon = line.find(':');
    if (line.find("Absolute upper-left X") != std::string::npos)
      geometry.x = std::atoi(line.c_str() + colon + 1);
    if (line.find("Absolute upper-left Y") != std::string::npos)
      geometry.y = std::atoi(line.c_str() + colon + 1);
  }
  return geometry;
}

std::string WindowTitle(const VirtualDisplay& display, const Geometry& geometry) {
  std::string title = display.Run("xdotool getwindowname " + std::to_string(geometry.window)).output;
  if (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

// How many pixels differ between two pictures of the same size, by
// ImageMagick; -1 when it cannot compare them (sizes differ).
long DifferingPixels(const fs::path& a, const fs::path& b, std::string& report) {
  const auto result =
      RunCommand("compare -metric AE " + ShellQuote(a.string()) + " " + ShellQuote(b.string()) + " null:");
  report = result.output;
  if (result.status > 1) return -1;
  return std::atol(result.output.c_str());
}

// The X server's screen in the window's area, and the headless screenshot
// enlarged by the whole scale, compared pixel by pixel.
long CompareWindowWithShot(const VirtualDisplay& display, const Geometry& geometry, const fs::path& shot,
                           int scale, const fs::path& work, std::string& report) {
  const fs::path root = work / "root.png", window = work / "window.png", expected = work / "expected.png";
  display.Run("import -window root PNG24:" + ShellQuote(root.string()));
  RunCommand("convert " + ShellQuote(root.string()) + " -crop " + geometry.Text() +
             " +repage PNG24:" + ShellQuote(window.string()));
  RunCommand("convert " + ShellQuote(shot.string()) + " -sample " + std::to_string(scale * 100) +
             "% PNG24:" + ShellQuote(expected.string()));
  return DifferingPixels(window, expected, report);
}

// A copy of the built sample drive and folders for the runs' screenshots.
struct WindowRun {
  WindowRun() {
    fs::copy(TARN_BUILT_DRIVE, Root() / "c", fs::copy_options::recursive);
    fs::create_directories(Root() / "headless");
    fs::create_directories(Root() / "window");
  }
  fs::path Root() const { return temporary.Root(); }
  fs::path Script(const std::string& name, const std::string& text) const {
    temporary.WriteFile(name, text);
    return Root() / name;
  }
  std::string Tarn(const std::string& mode, const std::string& shots, const std::string& options) const {
    return std::string(TARN_EXECUTABLE) + " " + mode + " --log plain --drive " +
           ShellQuote((Root() / "c").string()) + " --shots " + ShellQuote((Root() / shots).string()) +
           " --internet-host 127.0.0.1:9 " + options;
  }
  // The headless run of a script; its screenshots go to headless/.
  void Headless(const fs::path& script) const {
    const auto result = RunCommand(Tarn("--headless", "headless", "--script " + ShellQuote(script.string())));
    ASSERT_EQ(result.status, 0) << result.output;
  }
  testing_support::TemporaryDrive temporary;
};

// The desktop is reached about 10 s into a real-time boot; a mark shot in
// the window run tells the test when it is there.
constexpr const char* kToDesktop = "wait 240\n";
// A window run's script ends with this: the test ends the run when its
// checks are done, however long a loaded machine makes them take.
constexpr const char* kUntilTheTestEnds = "wait 4000\n";
// Limits on waits for a state, generous for a loaded machine: a wait that
// succeeds ends as soon as the state is there.
constexpr auto kBootLimit = 60s;
constexpr auto kStateLimit = 20s;

// The program's window once it has the size asked for: it follows a mode
// change or a key at the program's next polls.
std::optional<Geometry> WindowOnceSized(const VirtualDisplay& display, const std::string& windowClass,
                                        int width, int height) {
  std::optional<Geometry> geometry;
  WaitFor(
      [&] {
        geometry = WindowGeometry(display, windowClass);
        return geometry && geometry->width == width && geometry->height == height;
      },
      kStateLimit);
  return geometry;
}

// Compares until the pictures agree or the time is up: the program presents
// a changed screen at one of its next frames, which load may delay. The
// differing pixels of the last comparison.
long DifferingOnceShown(const std::function<long()>& compare) {
  long differing = -1;
  WaitFor(
      [&] {
        differing = compare();
        return differing == 0;
      },
      kStateLimit);
  return differing;
}

// Escape on the desktop ends tarn with status 0; the key goes to the window
// given the focus.
int EndWithEscape(const VirtualDisplay& display, const Geometry& window, Process& tarn) {
  display.Run("xdotool windowfocus --sync " + std::to_string(window.window) + " key Escape");
  return tarn.Wait(kStateLimit);
}

// Why the window tests cannot run here, or "".
std::string WindowTools() {
  return testing_support::MissingTools(
      {"Xvfb", "xdotool", "xwininfo", "xprop", "import", "scrot", "openbox"});
}

class VirtualDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = WindowTools(); !missing.empty()) GTEST_SKIP() << missing;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    // The X pointer starts at the centre, where the window will be.
    display.Run("xdotool mousemove 0 0");
  }
  VirtualDisplay display{1400, 1000};
};

struct ScaleCase {
  const char* name;
  const char* options;
  int scale;
  const char* message;  // on standard error, or ""
  bool windowManager = false;
  int bootHeight = 400;  // of the text mode, before the scale
};

// The frame a window manager drew round a window: left, right, top, bottom.
std::vector<int> FrameExtents(const VirtualDisplay& display, const Geometry& geometry) {
  const std::string output =
      display.Run("xprop -id " + std::to_string(geometry.window) + " _NET_FRAME_EXTENTS").output;
  std::vector<int> extents;
  const size_t equals = output.find('=');
  if (equals == std::string::npos) return extents;
  std::istringstream values(output.substr(equals + 1));
  for (std::string value; std::getline(values, value, ',');) extents.push_back(std::atoi(value.c_str()));
  return extents;
}

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class WindowScaleTest : public VirtualDisplayTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(WindowScaleTest, ShowsTheHeadlessDesktopPixelForPixelAtAWholeScale) {
  const ScaleCase& c = GetParam();
  std::unique_ptr<Process> windowManager;
  if (c.windowManager) {
    windowManager = std::make_unique<Process>(display.Env() + "openbox", "/dev/null");
    ASSERT_TRUE(WaitFor(
        [&] {
          return display.Run("xprop -root _NET_SUPPORTING_WM_CHECK").output.find("window id") !=
                 std::string::npos;
        },
        kStateLimit))
        << "openbox did not start (scripts/install-deps installs it)";
  }
  WindowRun run;
  const std::string steps = std::string(kToDesktop) + "move 600 400\nwait 5\nshot desktop.png\n";
  run.Headless(run.Script("headless.txt", steps + "quit\n"));
  Process tarn(display.Env() + run.Tarn("--window", "window", c.options) + " --script " +
                   ShellQuote(run.Script("window.txt", steps + kUntilTheTestEnds).string()),
               run.Root() / "window.log");

  const auto boot = WindowGeometry(display, "tarn");
  ASSERT_TRUE(boot);
  EXPECT_EQ(boot->width, 640 * c.scale) << "the window of the boot log";
  EXPECT_EQ(boot->height, c.bootHeight * c.scale) << "the window of the boot log";

  ASSERT_TRUE(WaitFor([&] { return fs::exists(run.Root() / "window" / "desktop.png"); }, kBootLimit))
      << tarn.Output();
  const auto desktop = WindowOnceSized(display, "tarn", 640 * c.scale, 480 * c.scale);
  ASSERT_TRUE(desktop);
  EXPECT_EQ(desktop->width, 640 * c.scale);
  EXPECT_EQ(desktop->height, 480 * c.scale);
  EXPECT_GE(desktop->x, 0);
  EXPECT_GE(desktop->y, 0);
  EXPECT_LE(desktop->x + desktop->width, 1400);
  EXPECT_LE(desktop->y + desktop->height, 1000);
  EXPECT_EQ(WindowTitle(display, *desktop), "Tarn — 640 × 480, 256 colours");
  if (c.windowManager) {
    const std::vector<int> frame = FrameExtents(display, *desktop);
    ASSERT_EQ(frame.size(), 4u) << "the window manager's frame";
    EXPECT_GE(desktop->y - frame[2], 0) << "the frame's title bar is on the screen";
    EXPECT_LE(desktop->y + desktop->height + frame[3], 1000) << "the frame's lower edge is on the screen";
  }

  std::string report;
  const long differing = DifferingOnceShown([&] {
    return CompareWindowWithShot(display, *desktop, run.Root() / "headless" / "desktop.png", c.scale,
                                 run.Root(), report);
  });
  std::cout << c.name << ": window " << desktop->Text() << ", " << differing << " of "
            << desktop->width * desktop->height << " pixels differ from the headless shot at scale "
            << c.scale << '\n';
  EXPECT_EQ(differing, 0) << report;

  EXPECT_EQ(EndWithEscape(display, *desktop, tarn), 0);
  const std::string output = tarn.Output();
  if (*c.message) {
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  } else {
    EXPECT_EQ(output.find("does not fit"), std::string::npos) << output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WindowScaleTest,
    testing::Values(ScaleCase{"Default", "", 2, ""}, ScaleCase{"ScaleOne", "--scale 1", 1, ""},
                    ScaleCase{"ScaleThreeCapped", "--scale 3", 2,
                              "--scale 3 does not fit the display (1400 × 1000): the window uses scale 2\n"},
                    ScaleCase{"DefaultUnderAWindowManager", "", 2, "", true},
                    ScaleCase{"AspectAtScaleOne", "--scale 1 --aspect", 1, "", false, 480}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST(WindowOnASmallDisplay, ScalesTheScreenDownToFitAndSaysSoOnce) {
  if (const std::string missing = WindowTools(); !missing.empty()) GTEST_SKIP() << missing;
  VirtualDisplay display(600, 400);
  ASSERT_FALSE(display.Name().empty());
  WindowRun run;
  Process tarn(
      display.Env() + run.Tarn("--window", "window",
                               "--script " + ShellQuote(run.Script("s.txt", kUntilTheTestEnds).string())),
      run.Root() / "window.log");
  std::optional<Geometry> geometry;
  ASSERT_TRUE(WaitFor(
      [&] {
        geometry = WindowGeometry(display, "tarn");
        return geometry && WindowTitle(display, *geometry) == "Tarn — 640 × 480, 256 colours" &&
               geometry->height == 400;
      },
      kBootLimit))
      << tarn.Output();
  EXPECT_EQ(geometry->width, 533);
  EXPECT_GE(geometry->x, 0);
  EXPECT_LE(geometry->x + geometry->width, 600);
  EXPECT_EQ(geometry->y, 0);
  EXPECT_EQ(tarn.Terminate(kStateLimit), 128 + SIGTERM);  // ended by the signal, between frames
  const std::string output = tarn.Output();
  const std::string message = "does not fit the display (600 × 400) even at scale 1";
  const size_t first = output.find(message);
  ASSERT_NE(first, std::string::npos) << output;
  EXPECT_EQ(output.find(message, first + 1), std::string::npos) << output;
}

TEST_F(VirtualDisplayTest, ARealPointerDragMovesTheShellWindow) {
  WindowRun run;
  run.Headless(run.Script("headless.txt", std::string(kToDesktop) +
                                              "move 100 60\npress left\nwait 1\nmove 200 160\nwait 1\n"
                                              "release left\nwait 2\nshot dragged.png\nquit\n"));
  Process tarn(
      display.Env() + run.Tarn("--window", "window",
                               "--script " + ShellQuote(run.Script("window.txt", std::string(kToDesktop) +
                                                                                     "shot ready.png\n" +
                                                                                     kUntilTheTestEnds)
                                                            .string())),
      run.Root() / "window.log");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(run.Root() / "window" / "ready.png"); }, kBootLimit))
      << tarn.Output();
  const auto window = WindowOnceSized(display, "tarn", 1280, 960);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->width, 1280);
  // Grab the title strip at screen pixel (100, 60) and let go at (200, 160),
  // all in one go, so the whole drag falls between two polls.
  auto at = [&](int x, int y) {
    return std::to_string(window->x + 2 * x) + " " + std::to_string(window->y + 2 * y);
  };
  display.Run("xdotool mousemove " + at(100, 60) + " mousedown 1 mousemove " + at(200, 160) + " mouseup 1");
  std::string report;
  const long differing = DifferingOnceShown([&] {
    return CompareWindowWithShot(display, *window, run.Root() / "headless" / "dragged.png", 2, run.Root(),
                                 report);
  });
  std::cout << "drag: " << differing << " of " << window->width * window->height
            << " pixels differ from the headless drag\n";
  EXPECT_EQ(differing, 0) << report;
  display.Run("xdotool key Escape");
  EXPECT_EQ(tarn.Wait(kStateLimit), 0) << tarn.Output();
}

// The clean screen: the cursor puts back what lies under it. The steps: boot,
// move the pointer, drag the window by its title from (100, 60) to
// (200, 160), switch the theme with the pointer over the window's title,
// move the pointer away to (600, 440).
constexpr int kGrabX = 100, kGrabY = 60, kDropX = 200, kDropY = 160, kOverX = 250, kOverY = 156;
constexpr int kAwayX = 600, kAwayY = 440;
constexpr int kWindowLeft = 150, kWindowTop = 150, kWindowRight = 501,
              kWindowBottom = 301;  // with its shadow
constexpr int kMenuBarRows = 19, kCursorSize = 16;

// The pixels of a screen (640 x 480, as RGB) that are not as the clean screen
// has them: the menu bar against a desktop on which the pointer never moved,
// the grab point against the background, the window against a fresh drawing
// of it at its place.
struct Debris {
  long menuBar = 0, grabPoint = 0, window = 0;
  long Total() const { return menuBar + grabPoint + window; }
};

// The picture as 640 x 480 RGB pixels, shrunk by the scale it was taken at.
testing_support::PngImage Rgb(const fs::path& picture, int scale, const fs::path& work) {
  const fs::path rgb = work / ("rgb-" + picture.filename().string());
  RunCommand("convert " + ShellQuote(picture.string()) + " -sample " + std::to_string(100 / scale) +
             "% PNG24:" + ShellQuote(rgb.string()));
  return testing_support::ReadPng(rgb);
}

Debris DebrisOn(const testing_support::PngImage& screen, const testing_support::PngImage& still,
                const testing_support::PngImage& fresh) {
  Debris debris;
  if (screen.width != 640 || screen.height != 480) {
    debris.menuBar = 640 * 480;
    return debris;
  }
  const auto same = [&](const testing_support::PngImage& other, int x, int y, int ox, int oy) {
    const size_t at = 3 * (static_cast<size_t>(y) * 640 + x),
                 there = 3 * (static_cast<size_t>(oy) * 640 + ox);
    return std::equal(&screen.pixels[at], &screen.pixels[at + 3], &other.pixels[there]);
  };
  for (int y = 0; y < kMenuBarRows; ++y)
    for (int x = 0; x < 640; ++x) debris.menuBar += !same(still, x, y, x, y);
  for (int y = kGrabY; y < kGrabY + kCursorSize; ++y)
    for (int x = kGrabX; x < kGrabX + kCursorSize; ++x) debris.grabPoint += !same(still, x, y, 620, 300);
  for (int y = kWindowTop; y <= kWindowBottom; ++y)
    for (int x = kWindowLeft; x <= kWindowRight; ++x) debris.window += !same(fresh, x, y, x, y);
  return debris;
}

TEST_F(VirtualDisplayTest, TheCursorPutsBackWhatLiesUnderIt) {
  WindowRun run;
  const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; };
  const std::string drag = "move " + at(kGrabX, kGrabY) + "wait 2\npress left\nwait 1\nmove " +
                           at(kDropX, kDropY) + "wait 1\nrelease left\nwait 2\n";
  // The references: the pointer placed before the cursor comes on, and the
  // theme switched with the pointer away from the window.
  run.Headless(run.Script("still.txt", "move " + at(kAwayX, kAwayY) + kToDesktop + "shot still.png\nquit\n"));
  run.Headless(run.Script("fresh.txt", std::string(kToDesktop) + drag + "move " + at(kAwayX, kAwayY) +
                                           "wait 2\nkey F6\nwait 2\nshot fresh.png\nquit\n"));
  const auto still = Rgb(run.Root() / "headless/still.png", 1, run.Root());
  const auto fresh = Rgb(run.Root() / "headless/fresh.png", 1, run.Root());

  const auto headless = [&] {
    run.Headless(run.Script("steps.txt", std::string(kToDesktop) + "move 300 300\nwait 2\n" + drag + "move " +
                                             at(kOverX, kOverY) + "wait 2\nkey F6\nwait 2\nmove " +
                                             at(kAwayX, kAwayY) + "wait 2\nshot clean.png\nquit\n"));
    return std::function<fs::path()>([&] { return run.Root() / "headless/clean.png"; });
  };
  std::unique_ptr<Process> tarn;
  std::optional<Geometry> shown;
  const auto window = [&] {
    tarn = std::make_unique<Process>(
        display.Env() + run.Tarn("--window", "window",
                                 "--script " + ShellQuote(run.Script("window.txt", std::string(kToDesktop) +
                                                                                       "shot ready.png\n" +
                                                                                       kUntilTheTestEnds)
                                                              .string())),
        run.Root() / "window.log");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(run.Root() / "window/ready.png"); }, kBootLimit))
        << tarn->Output();
    shown = WindowOnceSized(display, "tarn", 1280, 960);
    EXPECT_TRUE(shown);
    const auto pointer = [&](int x, int y) {
      return std::to_string(shown->x + 2 * x) + " " + std::to_string(shown->y + 2 * y);
    };
    // A pause after each step lets the program poll the pointer where it is.
    const std::string pause = " sleep 0.3 ";
    display.Run("xdotool mousemove " + pointer(300, 300) + pause + "mousemove " + pointer(kGrabX, kGrabY) +
                pause + "mousedown 1" + pause + "mousemove " + pointer(kDropX, kDropY) + pause + "mouseup 1" +
                pause + "mousemove " + pointer(kOverX, kOverY) + pause + "key F6" + pause + "mousemove " +
                pointer(kAwayX, kAwayY));
    return std::function<fs::path()>([&] {
      const fs::path root = run.Root() / "root.png", screen = run.Root() / "screen.png";
      display.Run("import -window root PNG24:" + ShellQuote(root.string()));
      RunCommand("convert " + ShellQuote(root.string()) + " -crop " + shown->Text() +
                 " +repage PNG24:" + ShellQuote(screen.string()));
      return screen;
    });
  };
  const struct {
    const char* where;
    std::function<std::function<fs::path()>()> steps;  // runs them; then gives the screen as it is now
    int scale;
  } cases[] = {{"headless", headless, 1}, {"window", window, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const auto screen = c.steps();
    Debris debris;
    WaitFor(
        [&] {
          debris = DebrisOn(Rgb(screen(), c.scale, run.Root()), still, fresh);
          return debris.Total() == 0;
        },
        kStateLimit);
    std::cout << c.where << ": " << debris.menuBar << " pixels of the menu bar, " << debris.grabPoint
              << " at the grab point and " << debris.window << " of the window are not what lies there\n";
    EXPECT_EQ(debris.menuBar, 0);
    EXPECT_EQ(debris.grabPoint, 0);
    EXPECT_EQ(debris.window, 0);
  }
  display.Run("xdotool key Escape");
  if (tarn) {
    EXPECT_EQ(tarn->Wait(kStateLimit), 0) << tarn->Output();
  }
}

// The forms demo in a window at scale 2, its form shown.
class FormsDemoTest : public VirtualDisplayTest {
 protected:
  void SetUp() override {
    VirtualDisplayTest::SetUp();
    demo = std::make_unique<Process>(display.Env() + std::string(TARN_FORMS_DEMO) + " --window --drive " +
                                         ShellQuote((run.Root() / "c").string()),
                                     run.Root() / "demo.log");
    ASSERT_TRUE(WaitFor(
        [&] {
          window = WindowGeometry(display, "forms_demo");
          return demo->Output().find("ready") != std::string::npos && window && window->height == 960;
        },
        kBootLimit))
        << demo->Output();
  }
  WindowRun run;
  std::unique_ptr<Process> demo;
  std::optional<Geometry> window;
};

TEST_F(FormsDemoTest, AQuickClickOnAButtonIsSeen) {
  // The "Beenden" button: its form's client area starts at (122, 103), the
  // button 280 right and 170 down, 100 x 24 large.
  display.Run("xdotool mousemove " + std::to_string(window->x + 2 * 452) + " " +
              std::to_string(window->y + 2 * 285) + " click 1");
  EXPECT_TRUE(WaitFor([&] { return demo->Output().find("chosen: QUIT") != std::string::npos; }, kStateLimit))
      << demo->Output();
}

TEST_F(FormsDemoTest, TheWindowIsTitledByTheProgram) {
  EXPECT_TRUE(
      WaitFor([&] { return WindowTitle(display, *window) == "RARIDO forms demo — 640 × 480, 256 colours"; },
              kStateLimit))
      << WindowTitle(display, *window);
}

TEST_F(FormsDemoTest, TheHostPointerIsHiddenOverTheWindow) {
  // scrot --pointer draws the X pointer into its shot; import does not. The
  // demo draws its own cursor where the pointer went, so the shots count
  // only once the screen is the same before and after the one with it.
  auto pointerPixels = [&](int x, int y) {
    display.Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
    const fs::path before = run.Root() / "before.png", with = run.Root() / "with.png",
                   after = run.Root() / "after.png";
    std::string report;
    EXPECT_TRUE(WaitFor(
        [&] {
          display.Run("import -window root PNG24:" + ShellQuote(before.string()));
          display.Run("scrot --overwrite --pointer " + ShellQuote(with.string()));
          display.Run("import -window root PNG24:" + ShellQuote(after.string()));
          return DifferingPixels(before, after, report) == 0;
        },
        kStateLimit))
        << "the screen did not settle: " << report;
    return DifferingPixels(with, after, report);
  };
  EXPECT_GT(pointerPixels(5, 5), 0) << "over the root window the X pointer shows";
  EXPECT_EQ(pointerPixels(window->x + 600, window->y + 500), 0) << "over the window it does not";
}

TEST_F(VirtualDisplayTest, F12NumbersScreenshotsOnAcrossRuns) {
  WindowRun run;
  const fs::path shots = run.Root() / "window";
  const fs::path script = run.Script("s.txt", kUntilTheTestEnds);
  auto pressF12 = [&](Process& tarn, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "tarn-%04d.png", number);
    display.Run("xdotool key F12");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(shots / name); }, kStateLimit)) << name << "\n"
                                                                                << tarn.Output();
    EXPECT_TRUE(WaitFor(
        [&] { return tarn.Output().find((shots / name).string() + "\n") != std::string::npos; }, kStateLimit))
        << tarn.Output();
  };
  auto boot = [&](const char* log) {
    // The window of an ended run goes when the X server has seen the end;
    // until then a search could find it instead of the new one.
    EXPECT_TRUE(WaitFor(
        [&] {
          const auto search = display.Run("xdotool search --classname tarn");
          return search.status == 1 && search.output.empty();
        },
        kStateLimit));
    auto tarn = std::make_unique<Process>(
        display.Env() + run.Tarn("--window", "window", "--script " + ShellQuote(script.string())),
        run.Root() / log);
    const auto window = WindowGeometry(display, "tarn");
    EXPECT_TRUE(window);
    // Without a window manager the keyboard goes to the window under the pointer.
    if (window)
      display.Run("xdotool mousemove " + std::to_string(window->x + 100) + " " +
                  std::to_string(window->y + 100));
    // The boot log has begun: the program polls, and the window with it.
    EXPECT_TRUE(
        WaitFor([&] { return tarn->Output().find("Welcome to Tarn") != std::string::npos; }, kStateLimit));
    return tarn;
  };

  auto first = boot("first.log");
  pressF12(*first, 1);
  pressF12(*first, 2);
  first.reset();
  const std::string shot1 = ReadText(shots / "tarn-0001.png"), shot2 = ReadText(shots / "tarn-0002.png");
  auto second = boot("second.log");
  pressF12(*second, 3);
  second.reset();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(shots)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tarn-0001.png", "tarn-0002.png", "tarn-0003.png"}));
  EXPECT_EQ(ReadText(shots / "tarn-0001.png"), shot1);
  EXPECT_EQ(ReadText(shots / "tarn-0002.png"), shot2);
}

TEST_F(VirtualDisplayTest, AltEnterTogglesFullScreenAndBackWithoutAWindowManager) {
  WindowRun run;
  const std::string steps = std::string(kToDesktop) + "move 600 400\nwait 5\nshot desktop.png\n";
  // The full screen leaves the X pointer no place outside the window. At the
  // centre it is inside the window at every size: the run starts with the
  // shell's cursor under it (screen pixel 320, 230 of the window at
  // +60+40), and it never crosses the window's edge again to move that
  // cursor. The headless run starts with the pointer there too.
  run.Headless(run.Script("headless.txt", "move 320 230\n" + steps + "quit\n"));
  display.Run("xdotool mousemove 700 500");
  Process tarn(
      display.Env() +
          run.Tarn("--window", "window",
                   "--script " + ShellQuote(run.Script("window.txt", steps + kUntilTheTestEnds).string())),
      run.Root() / "window.log");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(run.Root() / "window" / "desktop.png"); }, kBootLimit))
      << tarn.Output();
  const auto window = WindowOnceSized(display, "tarn", 1280, 960);
  ASSERT_TRUE(window);
  // The keys go to the focused window.
  display.Run("xdotool windowfocus --sync " + std::to_string(window->window) + " key alt+Return");
  std::optional<Geometry> full;
  ASSERT_TRUE(WaitFor(
      [&] {
        full = WindowGeometry(display, "tarn");
        return full && full->Text() == "1400x1000+0+0";
      },
      kStateLimit))
      << (full ? full->Text() : "no window");
  // The whole screen: the desktop at scale 2, centred, in black.
  const fs::path shot = run.Root() / "headless" / "desktop.png";
  const fs::path expected = run.Root() / "full.png", root = run.Root() / "root.png";
  RunCommand("convert -size 1400x1000 xc:black \\( " + ShellQuote(shot.string()) +
             " -sample 200% \\) -geometry +60+20 -composite PNG24:" + ShellQuote(expected.string()));
  std::string report;
  const long fullDiffering = DifferingOnceShown([&] {
    display.Run("import -window root PNG24:" + ShellQuote(root.string()));
    return DifferingPixels(root, expected, report);
  });
  std::cout << "full screen: " << full->Text() << ", " << fullDiffering
            << " of 1400000 pixels differ from the headless shot at scale 2, centred\n";
  EXPECT_EQ(fullDiffering, 0) << report;

  display.Run("xdotool key alt+Return");
  std::optional<Geometry> back;
  EXPECT_TRUE(WaitFor(
      [&] {
        back = WindowGeometry(display, "tarn");
        return back && back->Text() == window->Text();
      },
      kStateLimit))
      << (back ? back->Text() : "no window") << " instead of " << window->Text();
  const long backDiffering = DifferingOnceShown(
      [&] { return CompareWindowWithShot(display, *window, shot, 2, run.Root(), report); });
  std::cout << "back from full screen: " << window->Text() << ", " << backDiffering << " pixels differ\n";
  EXPECT_EQ(backDiffering, 0) << report;
  EXPECT_EQ(EndWithEscape(display, *window, tarn), 0) << tarn.Output();
}

TEST_F(VirtualDisplayTest, AWindowResizedByHandKeepsItsSizeAndCentresThePicture) {
  WindowRun run;
  const std::string steps = std::string(kToDesktop) + "move 600 400\nwait 5\nshot desktop.png\n";
  run.Headless(run.Script("headless.txt", steps + "quit\n"));
  Process tarn(
      display.Env() +
          run.Tarn("--window", "window",
                   "--script " + ShellQuote(run.Script("window.txt", steps + kUntilTheTestEnds).string())),
      run.Root() / "window.log");
  const auto boot = WindowGeometry(display, "tarn");
  ASSERT_TRUE(boot);
  // Made smaller by hand during the boot log, before the mode switch.
  display.Run("xdotool windowsize " + std::to_string(boot->window) + " 1000 700");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(run.Root() / "window" / "desktop.png"); }, kBootLimit))
      << tarn.Output();
  const auto desktop = WindowOnceSized(display, "tarn", 1000, 700);
  ASSERT_TRUE(desktop);
  EXPECT_EQ(desktop->width, 1000);
  EXPECT_EQ(desktop->height, 700);
  // The desktop at scale 1, the largest whole one that fits, centred.
  Geometry picture = *desktop;
  picture.x += (1000 - 640) / 2;
  picture.y += (700 - 480) / 2;
  picture.width = 640;
  picture.height = 480;
  std::string report;
  const long differing = DifferingOnceShown([&] {
    return CompareWindowWithShot(display, picture, run.Root() / "headless" / "desktop.png", 1, run.Root(),
                                 report);
  });
  std::cout << "resized by hand: window " << desktop->Text() << ", picture " << picture.Text() << ", "
            << differing << " pixels differ\n";
  EXPECT_EQ(differing, 0) << report;
  EXPECT_EQ(EndWithEscape(display, *desktop, tarn), 0) << tarn.Output();
}

// Nanoseconds the process's threads have run on a CPU.
uint64_t CpuNanoseconds(pid_t pid) {
  uint64_t sum = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    uint64_t ns = 0;
    if (in >> ns) sum += ns;
  }
  return sum;
}

// On the idle desktop the window waits for the next host event or clock
// tick instead of polling: a host that busy-waits runs 10 s of CPU in 10 s,
// one that naps 5 ms at a time some 180 ms; this one about 25 ms.
// A key still wakes it at once.
TEST_F(VirtualDisplayTest, AnIdleWindowSleepsAndAKeyStillWakesIt) {
  constexpr auto kMeasured = 10s;
  constexpr uint64_t kBoundNanoseconds = 150'000'000;
  WindowRun run;
  const fs::path script =
      run.Script("s.txt", std::string(kToDesktop) + "shot desktop.png\n" + kUntilTheTestEnds);
  Process tarn(display.Env() + run.Tarn("--window", "window", "--script " + ShellQuote(script.string())),
               run.Root() / "log");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(run.Root() / "window/desktop.png"); }, kBootLimit))
      << tarn.Output();
  const auto window = WindowGeometry(display, "tarn");
  ASSERT_TRUE(window);
  const uint64_t before = CpuNanoseconds(tarn.Pid());
  std::this_thread::sleep_for(kMeasured);
  const uint64_t spent = CpuNanoseconds(tarn.Pid()) - before;
  EXPECT_LT(spent, kBoundNanoseconds) << spent / 1'000'000 << " ms of CPU in 10 s";
  EXPECT_EQ(EndWithEscape(display, *window, tarn), 0) << tarn.Output();
}

// No real window: tarn ends at once with status 1 and says why.
TEST(WindowUnavailable, EndsAtOnceWithStatus1AndTheMessage) {
  // A display number no X server listens on.
  int unused = 55;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
  // The loader looks on LD_LIBRARY_PATH first and finds no library there.
  testing_support::TemporaryDrive noSdl;
  noSdl.WriteFile("libSDL2-2.0.so.0", "not a library");
  const struct {
    std::string environment;
    const char* reason;
  } cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY", "DISPLAY is not set"},
      {"env -u WAYLAND_DISPLAY DISPLAY=:" + std::to_string(unused), "no X server answers at DISPLAY=:"},
      {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen",
       "SDL_VIDEODRIVER=offscreen shows nothing"},
      {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER=dummy shows nothing"},
      {"env DISPLAY=:" + std::to_string(unused) + " LD_LIBRARY_PATH=" + ShellQuote(noSdl.Root().string()),
       "cannot load SDL2: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    WindowRun run;
    Process tarn(c.environment + " " + run.Tarn("--window", "window", ""), run.Root() / "log");
    EXPECT_EQ(tarn.Wait(5s), 1);
    const std::string output = tarn.Output();
    EXPECT_NE(output.find(std::string("tarn: cannot open a window (") + c.reason), std::string::npos)
        << output;
    EXPECT_NE(output.find("): use --headless\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Welcome to Tarn"), std::string::npos) << "the boot must not start\n" << output;
  }
}

// A program of its own that asked for a window hears about its own choice,
// not about an option of tarn.
TEST(WindowUnavailable, AProgramIsToldAboutItsOwnWindowChoice) {
  WindowRun run;
  Process demo("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(TARN_FORMS_DEMO) + " --window --drive " +
                   ShellQuote(run.Root().string()),
               run.Root() / "log");
  EXPECT_EQ(demo.Wait(5s), 1);
  const std::string output = demo.Output();
  EXPECT_NE(output.find("cannot open a window (DISPLAY is not set): the program asked for one (HostedRun "
                        "SetWindow(true)); with SetWindow(false) it runs headless"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("--headless"), std::string::npos) << output;
}

// A session in the window under real input, recorded, and the recording
// played headless.
class RecordedSessionTest : public VirtualDisplayTest {
 protected:
  // Starts tarn in the window, recording; returns once the desktop is there.
  // extra goes into the environment after the display's.
  // With pointerOverWindow the X pointer stands where the window opens.
  void Start(const std::string& extra = "", bool pointerOverWindow = false) {
    if (pointerOverWindow) display.Run("xdotool mousemove 700 500");
    tarn = std::make_unique<Process>(
        display.Env() + extra +
            run.Tarn("--window", "window",
                     "--record " + ShellQuote(Recording().string()) + " --script " +
                         ShellQuote(run.Script("window.txt", std::string(kToDesktop) + "shot ready.png\n" +
                                                                 kUntilTheTestEnds)
                                        .string())),
        run.Root() / "window.log");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(run.Root() / "window" / "ready.png"); }, kBootLimit))
        << tarn->Output();
    window = WindowOnceSized(display, "tarn", 1280, 960);
    ASSERT_TRUE(window);
    // Without a window manager the keyboard goes to the window under the pointer.
    display.Run("xdotool mousemove " + At(600, 400));
  }
  std::string At(int x, int y) const {
    return std::to_string(window->x + 2 * x) + " " + std::to_string(window->y + 2 * y);
  }
  fs::path Recording() const { return run.Root() / "session.script"; }
  WindowRun run;
  std::unique_ptr<Process> tarn;
  std::optional<Geometry> window;
  // Drags a window, switches themes with F12 shots between, ends with
  // Escape, and replays the recording headless.
  void RecordAndReplay();
};

void RecordedSessionTest::RecordAndReplay() {
  const fs::path shots = run.Root() / "window";
  display.Run("xdotool key F6 sleep 0.3 mousemove " + At(100, 60) +
              " sleep 0.2 mousedown 1 sleep 0.2 mousemove " + At(130, 90) + " sleep 0.1 mousemove " +
              At(160, 120) + " sleep 0.1 mousemove " + At(200, 160) +
              " sleep 0.2 mouseup 1 sleep 0.3 key F12");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(shots / "tarn-0001.png"); }, kStateLimit)) << tarn->Output();
  display.Run("xdotool key F7 sleep 0.3 key F12");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(shots / "tarn-0002.png"); }, kStateLimit)) << tarn->Output();
  display.Run("xdotool key Escape");
  ASSERT_EQ(tarn->Wait(kStateLimit), 0) << tarn->Output();

  const std::string script = ReadText(Recording());
  std::cout << script;
  for (const char* line : {" key F6\n", " press left\n", " release left\n", " shot tarn-0001.png\n",
                           " key F7\n", " shot tarn-0002.png\n", " key Escape\n"})
    EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;
  size_t moves = 0;
  for (size_t at = script.find(" move "); at != std::string::npos; at = script.find(" move ", at + 1))
    ++moves;
  EXPECT_GE(moves, 4u) << "the drag's moves, step by step";

  const auto replay =
      RunCommand(run.Tarn("--headless", "headless", "--script " + ShellQuote(Recording().string())));
  ASSERT_EQ(replay.status, 0) << replay.output;
  for (const char* shot : {"tarn-0001.png", "tarn-0002.png"}) {
    SCOPED_TRACE(shot);
    EXPECT_EQ(ReadText(run.Root() / "headless" / shot), ReadText(shots / shot))
        << "the replay's shot, byte for byte";
  }
  // The drag moved the window: the desktop shows where it was.
  EXPECT_EQ(testing_support::ReadPng(shots / "tarn-0001.png").Index(60, 120), 117);
}

TEST_F(RecordedSessionTest, ReplaysHeadlessToTheSameScreenshots) {
  Start();
  RecordAndReplay();
}

// The pointer's place when the window opens is the recording's first line,
// which the replay takes before the program's first poll.
TEST_F(RecordedSessionTest, ReplaysToTheSameScreenshotsWhenThePointerStartedOverTheWindow) {
  Start("", true);
  RecordAndReplay();
  EXPECT_EQ(ReadText(Recording()).find("\nmove "), ReadText(Recording()).find('\n'))
      << "the pointer's start follows the heading";
}

TEST_F(RecordedSessionTest, TextTypedOnAGermanKeyboardReachesTheProgramAsCodePage437) {
  ASSERT_EQ(display.Run("setxkbmap de").status, 0) << "setxkbmap (x11-xkb-utils) and xkb-data are needed";
  // Under this layout SDL2's own X11 key handling runs strlen past the end
  // of a buffer of its own, which a sanitizer build reports; the check of
  // strlen and the other str* calls is off for this run, the rest stays on.
  Start("ASAN_OPTIONS=detect_leaks=0:replace_str=0:intercept_strlen=0 ");
  display.Run("xdotool type --delay 100 'zyäöß'");
  display.Run("xdotool sleep 0.3 key Escape");
  ASSERT_EQ(tarn->Wait(kStateLimit), 0) << tarn->Output();
  std::string typed;
  std::istringstream lines(ReadText(Recording()));
  for (std::string line; std::getline(lines, line);) {
    const size_t key = line.find(" key ");
    const size_t type = line.find(" type ");
    if (key != std::string::npos && line.size() == key + 6) typed += line.substr(key + 5);
    if (type != std::string::npos) typed += line.substr(type + 6);
  }
  EXPECT_EQ(typed, "zyäöß") << ReadText(Recording());
}

}  // namespace
