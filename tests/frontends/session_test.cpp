// The session core with a recording fake of the host: the pace of virtual
// time against the host's clock, the pointer's start, input that reaches the
// machine as hardware would, and the end of a run that waits for input that
// cannot come.

#include "frontends/host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/host/machine_options.h"
#include "frontends/rarido/console.h"
#include "library/device/device.h"
#include "library/library.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

// A host whose clock moves only by its waits, which it keeps.
class FakeHost : public SessionHost {
 public:
  explicit FakeHost(bool givesInput) : givesInput_(givesInput) {}
  bool GivesInput() const override { return givesInput_; }
  std::optional<std::pair<int, int>> PointerAtStart() override { return pointer; }
  double NowMs() const override { return nowMs; }
  bool Wait(double ms) override {
    nowMs += ms;
    waitedMs += ms;
    return false;
  }
  void Ended(const std::string& message, int status) override {
    endMessage = message;
    endStatus = status;
  }

  std::optional<std::pair<int, int>> pointer;
  double nowMs = 0;
  double waitedMs = 0;
  std::string endMessage;
  int endStatus = -1;

 private:
  bool givesInput_;
};

// Polls the clock until ticks have passed, as the shell's timed waits do;
// with readKeys, the keyboard between, as a program that waits for a key or
// the time does.
void WaitTicks(platform::Machine& machine, uint32_t ticks, bool readKeys) {
  const uint32_t start = machine.ReadTicks();
  while (machine.ReadTicks() - start < ticks) {
    if (readKeys) machine.ReadKeyNoWait();
  }
}

TEST(SessionPace, HoldsVirtualTimeToTheHostsClockAtItsSpeed) {
  constexpr uint32_t kTicks = 182;  // ten seconds
  const struct {
    const char* name;
    SessionSpeed speed;
    bool givesInput;
    bool readKeys;
    double realSeconds;  // what the host waits, near enough
  } cases[] = {
      {"real time", kRealSpeed, true, false, 10},
      {"four times real time", {4}, true, false, 2.5},
      {"as fast as the host can", kMaxSpeed, true, false, 0},
      // A person may be typing: fast forward stops at real time.
      {"as fast as it can, waiting for a key", kMaxSpeed, true, true, 10},
      {"four times, waiting for a key", {4}, true, true, 10},
      // Without a person no key can come, so nothing holds it back.
      {"headless, waiting for a key", kMaxSpeed, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestMachine test;
    FakeHost host(c.givesInput);
    SessionOptions options;
    options.speed = c.speed;
    options.shots = test.drive.Root();
    Session session(*test.machine, options, host);
    EXPECT_EQ(session.Run([&] { WaitTicks(*test.machine, kTicks, c.readKeys); }), 0);
    EXPECT_NEAR(host.waitedMs / 1000, c.realSeconds, 0.2);
  }
}

TEST(SessionPace, DefaultsToRealTimeWithAPersonAndToAsFastAsItCanWithout) {
  testing_support::TestMachine test;
  FakeHost window(true), headless(false);
  EXPECT_EQ(Session(*test.machine, {}, window).Speed(), kRealSpeed);
  EXPECT_EQ(Session(*test.machine, {}, headless).Speed(), kMaxSpeed);
}

TEST(SessionSpeed, ParsesRealMaxAndFactorsAndRefusesTheRest) {
  EXPECT_EQ(ParseSessionSpeed("real"), kRealSpeed);
  EXPECT_EQ(ParseSessionSpeed("max"), kMaxSpeed);
  EXPECT_EQ(ParseSessionSpeed("4"), SessionSpeed{4});
  EXPECT_EQ(ParseSessionSpeed("0.5"), SessionSpeed{0.5});
  for (const char* bad : {"", "0", "0.05", "1001", "fast", "4x", "-2", "nan", "inf"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseSessionSpeed(bad), UsageError);
  }
  for (const SessionSpeed speed : {kRealSpeed, kMaxSpeed, SessionSpeed{4}, SessionSpeed{0.5}})
    EXPECT_EQ(ParseSessionSpeed(SessionSpeedName(speed)), speed);
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SessionStart, ThePointersPlaceIsSetBeforeTheFirstPollAndRecordedFirst) {
  const struct {
    const char* name;
    std::optional<std::pair<int, int>> hostPointer;
    std::vector<ScriptCommand> script;
    int x, y;
  } cases[] = {
      {"where the driver has it", std::nullopt, {}, 0, 0},
      {"the host's pointer over the screen", std::make_pair(100, 50), {}, 100, 50},
      {"a script's leading move", std::nullopt, {MoveCommand(7, 8)}, 7, 8},
      {"a script's leading move over the host's pointer", std::make_pair(100, 50), {MoveCommand(7, 8)}, 7, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestMachine test;
    FakeHost host(true);
    host.pointer = c.hostPointer;
    SessionOptions options;
    options.shots = test.drive.Root();
    options.record = test.drive.Root() / "session.script";
    options.speed = kMaxSpeed;
    if (!c.script.empty()) options.script = ScriptCommands(c.script.begin(), c.script.end());
    Session session(*test.machine, options, host);
    std::optional<std::pair<int, int>> atFirstPoll;
    session.Run([&] {
      atFirstPoll = std::make_pair(test.machine->mouse().X(), test.machine->mouse().Y());
      test.machine->ReadTicks();
    });
    EXPECT_EQ(atFirstPoll, std::make_pair(c.x, c.y));
    const std::string recording = ReadText(*options.record);
    const std::string start = "move " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    EXPECT_EQ(recording.substr(recording.find('\n') + 1, start.size()), start) << recording;
  }
}

// Input reaches the machine as hardware would: what the program does not
// poll for is applied to the driver's state two ticks after its time, and
// the script goes on.
TEST(SessionInput, ACommandThatIsNotPolledForTakesEffectAfterTwoTicks) {
  const struct {
    const char* name;
    std::vector<ScriptCommand> script;
    bool readKeys;  // else the mouse
    std::function<bool(platform::Machine&)> arrived;
  } cases[] = {
      {"a move while the program reads keys",
       {MoveCommand(30, 40)},
       true,
       [](platform::Machine& m) { return m.mouse().X() == 30 && m.mouse().Y() == 40; }},
      {"a press while the program reads keys",
       {ButtonCommand(true, platform::MouseButton::Left)},
       true,
       [](platform::Machine& m) { return m.mouse().Buttons() == 1; }},
      {"a key while the program reads the mouse",
       {KeyCommand(*platform::KeyByName("Escape"))},
       false,
       [](platform::Machine& m) { return m.keyboard().ReadKeyNoWait() == "\x1B"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestMachine test;
    SessionHost headless;
    SessionOptions options;
    options.shots = test.drive.Root();
    std::vector<ScriptCommand> script{ScriptCommand{}};  // wait 0: nothing at the start
    script.insert(script.end(), c.script.begin(), c.script.end());
    options.script = ScriptCommands(script.begin(), script.end());
    Session session(*test.machine, options, headless);
    platform::Machine& machine = *test.machine;
    uint32_t arrivedAfter = 0;
    session.Run([&] {
      const uint32_t start = machine.ReadTicks();
      for (;;) {
        if (c.readKeys) {
          machine.ReadKeyNoWait();
        } else {
          platform::RegisterBlock regs;
          regs.ax = 3;
          machine.CallInterrupt(0x33, regs);
        }
        if (c.arrived(machine)) break;
        arrivedAfter = machine.ReadTicks() - start;
        ASSERT_LT(arrivedAfter, 20u) << "never arrived";
      }
    });
    EXPECT_GE(arrivedAfter, ScriptPlayer::kOverdueTicks - 1);
    EXPECT_LE(arrivedAfter, ScriptPlayer::kOverdueTicks + 1);
  }
}

// The console's case of a queued click that the message box, which reads
// keys only, never polls for: the click reaches the driver and the Escape
// behind it ends the box.
TEST(SessionInput, AClickTheProgramDoesNotPollForHoldsNoKeyBack) {
  testing_support::TestMachine test;
  rarido::Library library(*test.machine);
  std::ostringstream out;
  SessionHost console;
  SessionOptions options;
  options.shots = test.drive.Root();
  Session session(*test.machine, options, console);
  ProcedureConsole procedures(library, out, session);
  const int status = session.Run([&] {
    procedures.RunScript(
        "SetGraphicsMode &H101\nDrawLine 0 0 639 479 3 \"BF\"\nwait 2\nclick 300 280\nwait 2\nkey Escape\n"
        "MsgBox \"\" \"\" 0 $r\nprint \"answer\" $r\n");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.str().rfind("answer", 0), 0u) << out.str();
  EXPECT_LT(session.Ticks(), 100u) << "ended at once, not after the stalled-input watch";
  EXPECT_EQ(procedures.UnusedQueueWarning(), std::nullopt);
}

TEST(SessionEnd, AProgramThatWaitsForInputThatCannotComeEndsWithStatus2) {
  testing_support::TestMachine test;
  FakeHost headless(false);
  SessionOptions options;
  options.shots = test.drive.Root();
  options.script = ScriptCommands{KeyCommand(*platform::KeyByName("a"))};
  Session session(*test.machine, options, headless);
  EXPECT_EQ(session.Run([&] {
    for (;;) test.machine->ReadKeyNoWait();
  }),
            2);
  EXPECT_EQ(headless.endMessage, "the program waits for input and the script has ended");
}

// The ticks the shots of a recording were taken at, in order.
std::vector<std::string> ShotTicks(const std::string& recording) {
  std::vector<std::string> ticks;
  std::istringstream lines(recording);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" shot ") != std::string::npos) ticks.push_back(line);
  }
  return ticks;
}

// A leading move places the pointer before the boot's first poll: it holds
// none of the shots through the boot back, so they are taken at the ticks of
// the same script without it, every caption of the boot window among them.
TEST(SessionStart, ALeadingMoveHoldsNoShotOfTheBootBack) {
  namespace fs = std::filesystem;
  testing_support::TemporaryDrive folder;
  fs::copy(TARN_BUILT_DRIVE, folder.Root() / "c", fs::copy_options::recursive);
  std::string shots;
  constexpr int kShots = 60;
  for (int i = 0; i < kShots; ++i) shots += "shot boot" + std::to_string(100 + i) + ".png\nwait 4\n";
  std::vector<std::string> ticks[2];
  std::vector<std::string> pictures;
  for (const int withMove : {0, 1}) {
    const fs::path out = folder.Root() / ("shots" + std::to_string(withMove));
    const fs::path recording = folder.Root() / ("session" + std::to_string(withMove) + ".script");
    folder.WriteFile("script.txt", (withMove ? "move 630 470\n" : "") + shots + "quit\n");
    const auto result = testing_support::RunCommand(
        std::string(TARN_EXECUTABLE) + " --headless --log off --internet-host 127.0.0.1:9 --drive " +
        testing_support::ShellQuote((folder.Root() / "c").string()) + " --shots " +
        testing_support::ShellQuote(out.string()) + " --record " +
        testing_support::ShellQuote(recording.string()) + " --script " +
        testing_support::ShellQuote((folder.Root() / "script.txt").string()));
    ASSERT_EQ(result.status, 0) << result.output;
    ticks[withMove] = ShotTicks(ReadText(recording));
    if (withMove) {
      for (int i = 0; i < kShots; ++i)
        pictures.push_back(ReadText(out / ("boot" + std::to_string(100 + i) + ".png")));
    }
  }
  ASSERT_EQ(ticks[0].size(), static_cast<size_t>(kShots));
  EXPECT_EQ(ticks[1], ticks[0]);
  std::sort(pictures.begin(), pictures.end());
  pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
  // The text boot, the boot window's six captions and the desktop.
  EXPECT_GE(pictures.size(), 8u);
}

// A shot waits until the page is as it was at the previous poll of the last
// input's kind. A host that looks at the picture between those polls (a
// window or the page presenting it) must not change when that is: here the
// program shows a pixel for a moment between its mouse reads, which only the
// presenting host's looks see.
TEST(SessionShots, AShotSettlesAtTheSamePollWhetherTheHostPresentsOrNot) {
  class PresentingHost : public SessionHost {
   public:
    double FrameIntervalMs() const override { return 0; }
    void Present(const platform::Frame&) override { ++presented; }
    int presented = 0;
  };
  int mouseReads[2] = {};
  int presented = 0;
  for (const bool presenting : {false, true}) {
    SCOPED_TRACE(presenting ? "presenting" : "headless");
    testing_support::TestMachine test;
    platform::Machine& machine = *test.machine;
    rarido::Library lib(machine);
    SessionHost headless;
    PresentingHost window;
    SessionOptions options;
    options.shots = test.drive.Root();
    // The wait keeps the move from being the pointer's start.
    options.script = ParseScript("wait 1\nmove 10 10\nshot settled.png\nquit\n");
    Session session(machine, options, presenting ? static_cast<SessionHost&>(window) : headless);
    const int status = session.Run([&] {
      rarido::SetGraphicsMode(lib, rarido::ScreenMode::Vga320x200x256);
      for (int& reads = mouseReads[presenting]; reads < 200; ++reads) {
        platform::RegisterBlock regs;
        regs.ax = 3;
        machine.CallInterrupt(0x33, regs);
        rarido::PutPixel(lib, 0, 0, 15);
        machine.ReadTicks();
        rarido::PutPixel(lib, 0, 0, 0);
      }
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(test.drive.Exists("settled.png"));
    presented = window.presented;
  }
  EXPECT_GT(presented, 0) << "the presenting host looked at the picture";
  EXPECT_EQ(mouseReads[1], mouseReads[0]);
}

}  // namespace
}  // namespace rarido::host
