// The headless hosted run: a program fed by an input script, and what the run
// says when the program waits for input that no script gives.

#include "frontends/host/hosted_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontends/host/golden_shots.h"
#include "library/device/device.h"
#include "library/text/text.h"
#include "tests/support/png_reader.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

namespace fs = std::filesystem;

constexpr int kWaits = 2;

// Polls the keyboard for the given seconds of virtual time, then returns.
HostedProgram PollsFor(double seconds) {
  return [seconds](Library& lib) {
    const float end = NowMilliseconds(lib) + static_cast<float>(seconds * 1000);
    while (NowMilliseconds(lib) < end) ReadKey(lib);
  };
}

// Types into a text entry field and prints what it got.
void EntersText(Library& lib) {
  std::string text;
  TextEntry(lib, 10, 10, text, 20);
  std::cout << "got " << text << '\n';
}

struct Outcome {
  int status;
  std::string output;  // standard output and standard error
};

Outcome RunWith(HostedRun run, const std::optional<std::string>& script, const HostedProgram& program,
                const testing_support::TemporaryDrive& drive) {
  run.machine.driveRoot = drive.Root();
  run.shots = drive.Root();
  if (script) {
    drive.WriteFile("script.txt", *script);
    run.script = drive.Root() / "script.txt";
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = RunHosted(run, program).status;
  const std::string out = testing::internal::GetCapturedStdout();
  return {status, out + testing::internal::GetCapturedStderr()};
}

TEST(HostedRun, EndsAProgramThatWaitsForInputNoScriptWillGive) {
  const auto graphics = [](const HostedProgram& then) {
    return [then](Library& lib) {
      SetGraphicsMode(lib, 0x101);
      then(lib);
    };
  };
  const struct {
    const char* what;
    std::optional<std::string> script;
    bool scriptEndsRun;
    HostedProgram program;
    int status;
    const char* output;  // a part of it
  } cases[] = {
      {"a text entry the script fills", "type abc\nkey Enter\n", false, graphics(EntersText), 0, "got abc"},
      {"a text entry left waiting when the script ends", "type ab\n", false, graphics(EntersText), kWaits,
       "the program waits for input and the script has ended"},
      {"a text entry with no script", std::nullopt, false, graphics(EntersText), kWaits,
       "the program waits for input and there is no script"},
      {"a key wait when the script ends", "wait 5\n", false, [](Library& lib) { WaitKey(lib, 0); }, kWaits,
       "the script has ended"},
      {"polling 9 s after the script returns in time", "", false, PollsFor(9), 0, ""},
      {"polling 11 s after the script is ended", "", false, PollsFor(11), kWaits, "the script has ended"},
      {"a script's waits count as input", "wait 200\n", false, PollsFor(19), 0, ""},
      {"no polls at all", std::nullopt, false, [](Library&) {}, 0, ""},
      {"a script that ends the run when done", "type ab\n", true, graphics(EntersText), 0, ""},
      {"quit", "type ab\nquit\n", false, graphics(EntersText), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TemporaryDrive drive;
    HostedRun run;
    run.scriptEndsRun = c.scriptEndsRun;
    const Outcome outcome = RunWith(run, c.script, c.program, drive);
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    EXPECT_NE(outcome.output.find(c.output), std::string::npos) << outcome.output;
    if (c.status == 0) {
      EXPECT_EQ(outcome.output.find("waits for input"), std::string::npos) << outcome.output;
    }
  }
}

// Without a script, the shot at the first key read ends the run instead.
TEST(HostedRun, TheShotAtTheFirstKeyReadEndsTheRunBeforeAnyWait) {
  testing_support::TemporaryDrive drive;
  HostedRun run;
  run.shotAtFirstKeyRead = "first.png";
  const Outcome outcome = RunWith(
      run, std::nullopt,
      [](Library& lib) {
        SetGraphicsMode(lib, 19);
        DrawLine(lib, 0, 0, 319, 199, 4, "BF");
        WaitKey(lib, 0);
      },
      drive);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  const testing_support::PngImage shot = testing_support::ReadPng(drive.Root() / "first.png");
  ASSERT_EQ(shot.width, 320);
  EXPECT_EQ(shot.Index(100, 100), 4);
}

// What keeps a run from running its program to its end comes back as a
// status with a one-line message, never as an exception, and RunHosted
// itself prints nothing of it.
TEST(HostedRun, ReturnsEachErrorAsAStatusWithItsMessage) {
  const struct {
    const char* what;
    std::function<void(HostedRun&, const testing_support::TemporaryDrive&)> setUp;
    HostedProgram program;
    RunError error;
    int status;
    const char* message;  // a part of it
  } cases[] = {
      {"a program that returns", [](HostedRun&, const auto&) {}, [](Library&) {}, RunError::None, 0, ""},
      {"a missing drive folder",
       [](HostedRun& run, const auto& drive) { run.machine.driveRoot = drive.Root() / "gone"; },
       [](Library&) {}, RunError::Drive, 2, "gone does not exist"},
      {"a script line the language does not know",
       [](HostedRun& run, const auto& drive) {
         drive.WriteFile("broken.txt", "wait 1\nfly away\n");
         run.script = drive.Root() / "broken.txt";
       },
       [](Library&) {}, RunError::Script, 2, "script line 2"},
      {"a script file that is not there",
       [](HostedRun& run, const auto& drive) { run.script = drive.Root() / "none.txt"; }, [](Library&) {},
       RunError::Script, 2, "none.txt"},
      {"a recording over its own script",
       [](HostedRun& run, const auto& drive) {
         drive.WriteFile("s.txt", "wait 1\n");
         run.script = drive.Root() / "s.txt";
         run.record = drive.Root() / "." / "s.txt";
       },
       [](Library&) {}, RunError::Paths, 2, "name the same file"},
      {"a window and only SDL's dummy driver",
       [](HostedRun& run, const auto&) {
         run.window = true;
         setenv("SDL_VIDEODRIVER", "dummy", 1);
       },
       [](Library&) {}, RunError::Window, 1, "cannot open a window ("},
      {"a shots folder where a file is",
       [](HostedRun& run, const auto& drive) {
         drive.WriteFile("taken", "x");
         run.shots = drive.Root() / "taken" / "shots";
       },
       [](Library&) {}, RunError::Host, 1, "taken"},
      {"a golden folder that is not there",
       [](HostedRun& run, const auto& drive) { run.expect = drive.Root() / "mistyped"; }, [](Library&) {},
       RunError::Host, 1, "mistyped does not exist"},
      {"the program's own exception", [](HostedRun&, const auto&) {},
       [](Library&) { throw std::runtime_error("the program gave up"); }, RunError::Host, 1,
       "the program gave up"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TemporaryDrive drive;
    HostedRun run;
    run.machine.driveRoot = drive.Root();
    run.shots = drive.Root();
    c.setUp(run, drive);
    testing::internal::CaptureStderr();
    const RunResult result = RunHosted(run, c.program);
    const std::string printed = testing::internal::GetCapturedStderr();
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(result.error, c.error) << result.message;
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
    EXPECT_EQ(printed, "");
  }
}

// The environment rarido_add_screen_test gives a test, for as long as it lives.
class ScreenTestEnvironment {
 public:
  explicit ScreenTestEnvironment(const std::vector<std::pair<std::string, std::string>>& variables) {
    for (const auto& [name, value] : variables) {
      setenv(name.c_str(), value.c_str(), 1);
      names_.push_back(name);
    }
  }
  ~ScreenTestEnvironment() {
    for (const std::string& name : names_) unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> names_;
};

// A screen test runs any program on RunHosted with the test's script, shots
// and golden folder in place of the program's own, and says so.
TEST(HostedRun, AScreenTestReplacesTheProgramsOwnScriptAndShots) {
  testing_support::TemporaryDrive drive;
  drive.WriteFile("test.txt", "wait 1\nshot box.png\n");
  const std::string golden = (drive.Root() / "golden").string(),
                    shots = (drive.Root() / "test-shots").string();
  const ScreenTestEnvironment environment(
      {{"RARIDO_SCREEN_TEST_SCRIPT", (drive.Root() / "test.txt").string()},
       {"RARIDO_SCREEN_TEST_EXPECT", golden},
       {"RARIDO_SCREEN_TEST_SHOTS", shots},
       {"RARIDO_SCREEN_TEST_JUNIT", (drive.Root() / "box.xml").string()},
       {"RARIDO_SCREEN_TEST_NAME", "box_screens"},
       {"RARIDO_UPDATE_GOLDENS", "1"}});
  HostedRun run;
  run.window = true;
  const Outcome outcome = RunWith(
      run, "wait 1\nshot own.png\n",
      [](Library& lib) {
        SetGraphicsMode(lib, 19);
        DrawLine(lib, 0, 0, 319, 199, 4, "BF");
        while (true) ReadKey(lib);
      },
      drive);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("screen test: the test's settings replace the program's own script " +
                                (drive.Root() / "script.txt").string() + ", shots folder " +
                                drive.Root().string() + "\n"),
            std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("screens: 0 same, 0 differ, 1 new; 1 golden picture written"),
            std::string::npos)
      << outcome.output;
  EXPECT_EQ(testing_support::ReadPng(drive.Root() / "golden" / "box.png").Index(100, 100), 4);
  EXPECT_TRUE(drive.Exists("test-shots/box.png"));
  EXPECT_FALSE(drive.Exists("own.png"));
  EXPECT_NE(drive.ReadFile("box.xml").find("<testsuite name=\"box_screens\""), std::string::npos);
}

// What rarido_add_screen_test's STRICT, UPDATE, MAX_DIFF_PIXELS and REPORT
// put in the environment reaches the comparison, run after run.
TEST(HostedRun, AScreenTestsSettingsReachTheComparison) {
  testing_support::TemporaryDrive drive;
  drive.WriteFile("test.txt", "wait 1\nshot box.png\n");
  fs::create_directories(drive.Root() / "golden");
  const fs::path golden = drive.Root() / "golden" / "box.png";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> settings;
    bool paint;  // three pixels of the golden, before the run
    int status;
    const char* said;
  } cases[] = {
      {"strict, no golden yet",
       {{"RARIDO_SCREEN_TEST_STRICT", "1"}},
       false,
       1,
       "screens: 0 same, 0 differ, 1 new\n"},
      {"update", {{"RARIDO_SCREEN_TEST_UPDATE", "1"}}, false, 0, "1 golden picture written"},
      {"3 pixels painted, 3 allowed",
       {{"RARIDO_SCREEN_TEST_MAX_DIFF_PIXELS", "3"}},
       true,
       0,
       "screens: 1 same (1 within the 3 differing pixels allowed), 0 differ, 0 new\n"},
      {"3 pixels painted, 2 allowed, a report",
       {{"RARIDO_SCREEN_TEST_MAX_DIFF_PIXELS", "2"},
        {"RARIDO_SCREEN_TEST_REPORT", (drive.Root() / "report").string()}},
       false,
       1,
       "box.png: 3 pixels differ in (10, 10)-(12, 10)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.paint) {
      platform::Frame painted = ReadPngPicture(golden);
      for (int x = 10; x <= 12; ++x) painted.rgb[(10 * painted.width + x) * 3 + 1] = 255;
      platform::WritePng(painted, golden);
    }
    std::vector<std::pair<std::string, std::string>> variables = {
        {"RARIDO_SCREEN_TEST_SCRIPT", (drive.Root() / "test.txt").string()},
        {"RARIDO_SCREEN_TEST_EXPECT", (drive.Root() / "golden").string()},
        {"RARIDO_SCREEN_TEST_SHOTS", (drive.Root() / "shots").string()}};
    variables.insert(variables.end(), c.settings.begin(), c.settings.end());
    const ScreenTestEnvironment environment(variables);
    const Outcome outcome = RunWith(
        HostedRun{}, std::nullopt,
        [](Library& lib) {
          SetGraphicsMode(lib, 19);
          DrawLine(lib, 0, 0, 319, 199, 4, "BF");
          while (true) ReadKey(lib);
        },
        drive);
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    EXPECT_NE(outcome.output.find(c.said), std::string::npos) << outcome.output;
  }
  EXPECT_FALSE(drive.Exists("shots/box.new.png")) << "the update took its place";
  EXPECT_NE(drive.ReadFile("report/index.html").find("box.png: 3 pixels differ"), std::string::npos);
}

}  // namespace
}  // namespace rarido::host
