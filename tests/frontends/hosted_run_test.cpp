// The headless hosted run: a program fed by an input script, and what the run
// says when the program waits for input that no script gives.

#include "frontends/host/hosted_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/device/device.h"
#include "library/text/text.h"
#include "tests/support/png_reader.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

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
  const int status = RunHosted(run, program);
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

}  // namespace
}  // namespace rarido::host
