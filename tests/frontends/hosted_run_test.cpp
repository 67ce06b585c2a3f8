// The headless hosted run: a program fed by an input script, what the run
// says when the program waits for input that no script gives, and the public
// HostedRun whose setters make the run.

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
#include "frontends/host/session_speed.h"
#include "library/device/device.h"
#include "library/text/text.h"
#include "platform/text_screen.h"
#include "tests/support/png_reader.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

namespace fs = std::filesystem;

// Plays small programs through the hosted run and checks the status, the messages and the files
// that come back. RunWith takes a plain Settings to RunHostedSettings, while the tests of the
// public class go through the setters of HostedRun and RunHosted. Programs that poll for keys
// without end rely on a script, a shot at the first key read or the wait limit to stop them. The
// screen tests pass their settings in environment variables, which belong to the whole process and
// have to be unset before the next run.
constexpr int kWaits = 2;

// Polls the keyboard for the given seconds of virtual time, then returns.
HostedProgram PollsFor(double seconds) {
  // The seconds are captured by value, because the returned program runs after this function has
  // ended. The end time is worked out when the program starts, and the loop relies on virtual time
  // moving on while it polls.
  return [seconds](Library& lib) {
    const float end = NowMilliseconds(lib) + static_cast<float>(seconds * 1000);
    while (NowMilliseconds(lib) < end) ReadKey(lib);
  };
}

// Types into a text entry field and prints what it got.
void EntersText(Library& lib) {
  std::string text;
  TextEntry(lib, 10, 10, text, 20);
  // This is reached once the entry returns, so "got abc" in the output shows that the script's
  // Enter finished the field.
  std::cout << "got " << text << '\n';
}

struct Outcome {
  int status;
  std::string output;  // standard output and standard error
};

// Takes the settings by value, since it puts in the drive, the shots folder and the script itself.
// What a caller sets for the first two is replaced.
Outcome RunWith(HostedRun::Settings run, const std::optional<std::string>& script,
                const HostedProgram& program, const testing_support::TemporaryDrive& drive) {
  run.machine.driveRoot = drive.Root();
  run.shots = drive.Root();
  // No script and an empty script are different cases: an empty one is still written to a file and
  // set, and the run then says that the script has ended, not that there is none.
  if (script) {
    drive.WriteFile("script.txt", *script);
    run.script = drive.Root() / "script.txt";
  }
  // GoogleTest allows one capture per stream at a time, so both are taken back before this
  // function returns and the next run can start its own.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = RunHostedSettings(run, program).status;
  const std::string out = testing::internal::GetCapturedStdout();
  // Standard output comes first and standard error after it, so the result does not show how the
  // two were interleaved.
  return {status, out + testing::internal::GetCapturedStderr()};
}

TEST(HostedRun, EndsAProgramThatWaitsForInputNoScriptWillGive) {
  // Wraps a program so that it switches to graphics mode before it starts. The inner program is
  // captured by value and so lives on in the table of cases.
  const auto graphics = [](const HostedProgram& then) {
    return [then](Library& lib) {
      SetGraphicsMode(lib, 0x101);
      then(lib);
    };
  };
  // The polling cases close in on the limit from both sides: 9 s of virtual time without input is
  // accepted and 11 s is not. After "wait 200" even 19 s passes, because the script's waits put
  // off the moment from which the run counts.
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
    HostedRun::Settings run;
    run.scriptEndsRun = c.scriptEndsRun;
    const Outcome outcome = RunWith(run, c.script, c.program, drive);
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    // An empty text is found in any output, so the cases that give none check the status and the
    // absence of the message below.
    EXPECT_NE(outcome.output.find(c.output), std::string::npos) << outcome.output;
    // A run that ended well must not carry the message either, which matters for the cases that
    // name no output.
    if (c.status == 0) {
      EXPECT_EQ(outcome.output.find("waits for input"), std::string::npos) << outcome.output;
    }
  }
}

// Without a script, the shot at the first key read ends the run instead.
TEST(HostedRun, TheShotAtTheFirstKeyReadEndsTheRunBeforeAnyWait) {
  testing_support::TemporaryDrive drive;
  HostedRun::Settings run;
  // A bare file name lands in the shots folder, which RunWith sets to the root of the drive.
  run.shotAtFirstKeyRead = "first.png";
  const Outcome outcome = RunWith(
      run, std::nullopt,
      [](Library& lib) {
        SetGraphicsMode(lib, 19);
        DrawLine(lib, 0, 0, 319, 199, 4, "BF");
        // This is the first key read: the shot is taken here and the run ends with status 0, where
        // a wait without a script would otherwise give kWaits.
        WaitKey(lib, 0);
      },
      drive);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  const testing_support::PngImage shot = testing_support::ReadPng(drive.Root() / "first.png");
  ASSERT_EQ(shot.width, 320);
  // The PNG keeps the palette index, so the check is for colour number 4 and not for an RGB value.
  EXPECT_EQ(shot.Index(100, 100), 4);
}

// What keeps a run from running its program to its end comes back as a
// status with a one-line message, never as an exception, and RunHosted
// itself prints nothing of it; an error given by the program's own settings
// (status 2) writes nothing.
TEST(HostedRun, ReturnsEachErrorAsAStatusWithItsMessage) {
  // The cases fall into two groups. Status 2 is for what is refused before the program starts:
  // drive, script, paths and settings. Status 1 is for what fails later: the window, the host's
  // folders or an exception from the program. When two settings are refused the speed is said
  // first, even where the window scale was set before it, so the order of the message is not the
  // order of the calls.
  const struct {
    const char* what;
    // Runs after the drive and the shots folder have been set, so it can replace either.
    std::function<void(HostedRun&, const testing_support::TemporaryDrive&)> setUp;
    HostedProgram program;
    RunError error;
    int status;
    const char* message;  // a part of it
  } cases[] = {
      {"a program that returns", [](HostedRun&, const auto&) {}, [](Library&) {}, RunError::None, 0, ""},
      {"a missing drive folder",
       [](HostedRun& run, const auto& drive) { run.SetDrive(drive.Root() / "gone"); }, [](Library&) {},
       RunError::Drive, 2, "gone does not exist"},
      {"a script line the language does not know",
       [](HostedRun& run, const auto& drive) {
         drive.WriteFile("broken.txt", "wait 1\nfly away\n");
         run.SetScript(drive.Root() / "broken.txt");
       },
       [](Library&) {}, RunError::Script, 2, "script line 2"},
      {"a script file that is not there",
       [](HostedRun& run, const auto& drive) { run.SetScript(drive.Root() / "none.txt"); }, [](Library&) {},
       RunError::Script, 2, "none.txt"},
      {"a recording over its own script",
       [](HostedRun& run, const auto& drive) {
         drive.WriteFile("s.txt", "wait 1\n");
         // The extra "." makes the two paths differ as text while they name one file, so a plain
         // comparison of the strings would miss it.
         run.SetScript(drive.Root() / "s.txt").SetRecord(drive.Root() / "." / "s.txt");
       },
       [](Library&) {}, RunError::Paths, 2, "name the same file"},
      {"a capture over the golden folder",
       [](HostedRun& run, const auto& drive) {
         fs::create_directories(drive.Root() / "golden");
         run.SetExpect(drive.Root() / "golden").SetCapture(drive.Root() / "golden");
       },
       [](Library&) {}, RunError::Paths, 2, "--capture"},
      {"a window and only SDL's dummy driver",
       [](HostedRun& run, const auto&) {
         run.SetWindow(true);
         // The variable stays set for the whole process until the loop below unsets it after the
         // run.
         setenv("SDL_VIDEODRIVER", "dummy", 1);
       },
       [](Library&) {}, RunError::Window, 1, kWindowChoice},
      {"a shots folder where a file is",
       [](HostedRun& run, const auto& drive) {
         // A file called "taken" stands where the path needs a folder, so the shots folder cannot
         // be made.
         drive.WriteFile("taken", "x");
         run.SetShots(drive.Root() / "taken" / "shots");
       },
       [](Library&) {}, RunError::Host, 1, "taken"},
      {"a golden folder that is not there",
       [](HostedRun& run, const auto& drive) { run.SetExpect(drive.Root() / "mistyped"); }, [](Library&) {},
       RunError::Host, 1, "mistyped does not exist"},
      {"the program's own exception", [](HostedRun&, const auto&) {},
       [](Library&) { throw std::runtime_error("the program gave up"); }, RunError::Host, 1,
       "the program gave up"},
      {"a speed that is no speed", [](HostedRun& run, const auto&) { run.SetSpeed("fast"); }, [](Library&) {},
       RunError::Setting, 2, "SetSpeed takes real, max or a factor from 0.1 to 1000, not \"fast\""},
      {"a speed too slow", [](HostedRun& run, const auto&) { run.SetSpeed("0.01"); }, [](Library&) {},
       RunError::Setting, 2, "not \"0.01\""},
      {"a bad speed, then a good one",
       [](HostedRun& run, const auto&) { run.SetSpeed("fast").SetSpeed("4"); }, [](Library&) {},
       RunError::None, 0, ""},
      {"a window scale over 8", [](HostedRun& run, const auto&) { run.SetWindowScale(9); }, [](Library&) {},
       RunError::Setting, 2, "SetWindowScale takes 0 (what fits) to 8, not 9"},
      {"a negative window scale", [](HostedRun& run, const auto&) { run.SetWindowScale(-1); },
       [](Library&) {}, RunError::Setting, 2, "not -1"},
      {"a negative pixel tolerance", [](HostedRun& run, const auto&) { run.SetMaxDiffPixels(-3); },
       [](Library&) {}, RunError::Setting, 2, "SetMaxDiffPixels takes 0 or more, not -3"},
      {"two refused settings, both said",
       [](HostedRun& run, const auto&) { run.SetWindowScale(20).SetSpeed("slow"); }, [](Library&) {},
       RunError::Setting, 2, "not \"slow\"; SetWindowScale takes 0 (what fits) to 8, not 20"},
      {"a screen test's pixel tolerance that is no number",
       [](HostedRun&, const auto& drive) {
         // The script and the golden folder of this case are good ones, so the tolerance is the
         // one thing left to refuse.
         drive.WriteFile("test.txt", "wait 1\n");
         fs::create_directories(drive.Root() / "golden");
         setenv("RARIDO_SCREEN_TEST_SCRIPT", (drive.Root() / "test.txt").c_str(), 1);
         setenv("RARIDO_SCREEN_TEST_EXPECT", (drive.Root() / "golden").c_str(), 1);
         setenv("RARIDO_SCREEN_TEST_MAX_DIFF_PIXELS", "many", 1);
       },
       [](Library&) {}, RunError::Setting, 2, "MAX_DIFF_PIXELS"},
      {"a refused setting before a missing drive",
       [](HostedRun& run, const auto& drive) { run.SetDrive(drive.Root() / "gone").SetMaxDiffPixels(-1); },
       [](Library&) {}, RunError::Setting, 2, "SetMaxDiffPixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TemporaryDrive drive;
    // The folder is named but not made, which lets the check at the end tell whether the run wrote
    // anything.
    const fs::path shots = drive.Root() / "shots";
    HostedRun run;
    run.SetDrive(drive.Root()).SetShots(shots);
    c.setUp(run, drive);
    // Set from inside the program, so it stays false when the run is refused before the program is
    // called.
    bool ran = false;
    testing::internal::CaptureStderr();
    const RunResult result = RunHosted(run, [&](Library& lib) {
      ran = true;
      c.program(lib);
    });
    const std::string printed = testing::internal::GetCapturedStderr();
    // The names are unset after each case, whether it set them or not, and before the
    // expectations. A leftover would change the runs of the cases that follow.
    for (const char* name : {"SDL_VIDEODRIVER", "RARIDO_SCREEN_TEST_SCRIPT", "RARIDO_SCREEN_TEST_EXPECT",
                             "RARIDO_SCREEN_TEST_MAX_DIFF_PIXELS"})
      unsetenv(name);
    EXPECT_EQ(result.error, c.error) << result.message;
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
    // The message comes back in the result alone; printing it is left to the caller.
    EXPECT_EQ(printed, "");
    // Just the refused runs are held to this. With status 1 or 0 the program may have run and the
    // shots folder may have been made.
    if (c.status == 2) {
      EXPECT_FALSE(ran);
      EXPECT_FALSE(fs::exists(shots)) << "nothing is written";
    }
  }
}

// Each setter of the public HostedRun reaches the run: a program that draws
// a box and prints a line, played by a script that takes a shot.
TEST(HostedRun, EachSetterReachesTheRun) {
  // The program does not return by itself, so a case has to end it with SetScriptEndsRun, with a
  // shot at the first key read or by running into the wait limit.
  const HostedProgram boxThenKeys = [](Library& lib) {
    // Printed before the switch to graphics mode, so it is not in the shot; the case with the
    // plain log looks for it in the output.
    lib.machine.text().Print("hello from the text screen");
    SetGraphicsMode(lib, 19);
    DrawLine(lib, 0, 0, 319, 199, 4, "BF");
    while (true) ReadKey(lib);
  };
  const auto paintGolden = [](const testing_support::TemporaryDrive& drive, int pixels) {
    const fs::path golden = drive.Root() / "golden" / "box.png";
    platform::Frame painted = ReadPngPicture(golden);
    // Sets the green byte of the first pixels of row 10. In a picture 320 wide the first one is at
    // byte (10 * 320 + 0) * 3 + 1 = 9601, and a count of 3 gives 3 differing pixels.
    for (int x = 0; x < pixels; ++x) painted.rgb[(10 * painted.width + x) * 3 + 1] = 255;
    platform::WritePng(painted, golden);
  };
  // The golden folder holds the box as the run shows it, from a first run.
  const auto makeGolden = [&](const testing_support::TemporaryDrive& drive) {
    // The golden folder serves as the shots folder of this run, so the shot box.png lands there
    // under the very name a later comparison looks for.
    HostedRun first;
    first.SetDrive(drive.Root())
        .SetScript(drive.Root() / "box.txt")
        .SetScriptEndsRun(true)
        .SetShots(drive.Root() / "golden");
    testing::internal::CaptureStderr();
    // The message after << is evaluated just when the assertion fails, and the assertion then
    // returns from this lambda. The capture is therefore ended once on either path: here on
    // failure, in the next line otherwise.
    ASSERT_EQ(RunHosted(first, boxThenKeys).status, 0) << testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStderr();
  };
  const struct {
    const char* what;
    std::function<void(HostedRun&, const testing_support::TemporaryDrive&)> setUp;
    int status;
    const char* said;  // a part of standard output and error
    // May be nullptr for a case with no files to look at; the loop tests it before the call.
    std::function<void(const testing_support::TemporaryDrive&)> check;
  } cases[] = {
      {"the script without SetScriptEndsRun: the program still waits",
       [](HostedRun& run, const auto& drive) { run.SetScript(drive.Root() / "box.txt"); }, kWaits,
       "the script has ended", [](const auto& drive) { EXPECT_TRUE(drive.Exists("shots/box.png")); }},
      {"SetShots: the shot in its folder",
       [](HostedRun& run, const auto& drive) {
         run.SetScript(drive.Root() / "box.txt").SetScriptEndsRun(true).SetShots(drive.Root() / "elsewhere");
       },
       0, "",
       [](const auto& drive) {
         EXPECT_EQ(testing_support::ReadPng(drive.Root() / "elsewhere" / "box.png").Index(100, 100), 4);
       }},
      {"SetShotAtFirstKeyRead", [](HostedRun& run, const auto&) { run.SetShotAtFirstKeyRead("first.png"); },
       0, "",
       [](const auto& drive) {
         EXPECT_EQ(testing_support::ReadPng(drive.Root() / "shots" / "first.png").Index(5, 5), 4);
       }},
      {"SetRecord and SetCapture",
       [](HostedRun& run, const auto& drive) {
         run.SetScript(drive.Root() / "box.txt")
             .SetScriptEndsRun(true)
             .SetRecord(drive.Root() / "session.txt")
             .SetCapture(drive.Root() / "run.gif");
       },
       0, "",
       [](const auto& drive) {
         EXPECT_NE(drive.ReadFile("session.txt").find("shot box.png"), std::string::npos);
         // A GIF starts with six bytes of signature and version, which is enough to tell that a
         // capture was written.
         EXPECT_EQ(drive.ReadFile("run.gif").substr(0, 6), "GIF89a");
       }},
      {"SetLog(Plain)",
       [](HostedRun& run, const auto& drive) {
         run.SetScript(drive.Root() / "box.txt").SetScriptEndsRun(true).SetLog(LogMode::Plain);
       },
       0, "hello from the text screen\n", nullptr},
      {"SetLog(Off), the default",
       [](HostedRun& run, const auto& drive) {
         run.SetScript(drive.Root() / "box.txt").SetScriptEndsRun(true);
       },
       0, "", nullptr},
      {"SetExpect: the same box",
       [&](HostedRun& run, const auto& drive) {
         // The first run happens here in the set-up, before the loop starts its captures, and it
         // leaves the golden this case compares with.
         makeGolden(drive);
         run.SetScript(drive.Root() / "box.txt").SetScriptEndsRun(true).SetExpect(drive.Root() / "golden");
       },
       0, "screens: 1 same, 0 differ, 0 new", nullptr},
      {"SetExpect: a new shot passes, SetExpectStrict: it fails",
       [](HostedRun& run, const auto& drive) {
         // The folder is empty but has to exist, since a golden folder that is not there is
         // refused as an error.
         fs::create_directories(drive.Root() / "golden");
         run.SetScript(drive.Root() / "box.txt")
             .SetScriptEndsRun(true)
             .SetExpect(drive.Root() / "golden")
             .SetExpectStrict(true);
       },
       1, "screens: 0 same, 0 differ, 1 new\n",
       [](const auto& drive) { EXPECT_TRUE(drive.Exists("shots/box.new.png")); }},
      {"SetUpdateGoldens",
       [](HostedRun& run, const auto& drive) {
         fs::create_directories(drive.Root() / "golden");
         run.SetScript(drive.Root() / "box.txt")
             .SetScriptEndsRun(true)
             .SetExpect(drive.Root() / "golden")
             .SetUpdateGoldens(true);
       },
       0, "1 golden picture written",
       [](const auto& drive) {
         EXPECT_EQ(testing_support::ReadPng(drive.Root() / "golden" / "box.png").Index(100, 100), 4);
       }},
      {"SetMaxDiffPixels: 3 painted, 3 allowed",
       [&](HostedRun& run, const auto& drive) {
         makeGolden(drive);
         paintGolden(drive, 3);
         run.SetScript(drive.Root() / "box.txt")
             .SetScriptEndsRun(true)
             .SetExpect(drive.Root() / "golden")
             .SetMaxDiffPixels(3);
       },
       0, "1 within the 3 differing pixels allowed", nullptr},
      {"SetMaxDiffPixels: 3 painted, 2 allowed, SetJunit and SetReport",
       [&](HostedRun& run, const auto& drive) {
         makeGolden(drive);
         // The same three pixels as in the case before, now one over the limit: 3 > 2 makes the
         // shot differ and the run end with status 1.
         paintGolden(drive, 3);
         run.SetScript(drive.Root() / "box.txt")
             .SetScriptEndsRun(true)
             .SetExpect(drive.Root() / "golden")
             .SetMaxDiffPixels(2)
             .SetJunit(drive.Root() / "box.xml")
             .SetReport(drive.Root() / "report");
       },
       1, "box.png: 3 pixels differ",
       [](const auto& drive) {
         EXPECT_NE(drive.ReadFile("box.xml").find("<testsuite name=\"box\""), std::string::npos);
         EXPECT_NE(drive.ReadFile("report/index.html").find("box.png: 3 pixels differ"), std::string::npos);
       }},
      {"SetTitle names the JUnit suite of a run without a script",
       [](HostedRun& run, const auto& drive) {
         fs::create_directories(drive.Root() / "golden");
         // There is no script, so the shot at the first key read ends the run. It has no golden
         // yet, which passes without SetExpectStrict.
         run.SetTitle("Box demo")
             .SetShotAtFirstKeyRead("first.png")
             .SetExpect(drive.Root() / "golden")
             .SetJunit(drive.Root() / "title.xml");
       },
       0, "",
       [](const auto& drive) {
         EXPECT_NE(drive.ReadFile("title.xml").find("<testsuite name=\"Box demo\""), std::string::npos);
       }},
      {"SetSpeed of a good value runs",
       [](HostedRun& run, const auto& drive) {
         run.SetScript(drive.Root() / "box.txt").SetScriptEndsRun(true).SetSpeed("max");
       },
       0, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TemporaryDrive drive;
    // The script is there for each case, and those that want it set it themselves.
    drive.WriteFile("box.txt", "wait 1\nshot box.png\n");
    HostedRun run;
    run.SetDrive(drive.Root()).SetShots(drive.Root() / "shots");
    // Has to stay before the captures: makeGolden opens one on standard error itself, and a second
    // one on the same stream is not allowed.
    c.setUp(run, drive);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const RunResult result = RunHosted(run, boxThenKeys);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string said = out + testing::internal::GetCapturedStderr();
    // A shot that differs or a program left waiting is an outcome and not a RunError, so the error
    // is None even in the cases with status 1 or 2.
    EXPECT_EQ(result.error, RunError::None) << result.message;
    EXPECT_EQ(result.status, c.status) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    if (c.check) c.check(drive);
  }
}

// A copy is a run of its own: changing it leaves the original alone; a
// moved run keeps what was set.
TEST(HostedRun, CopiesAndMovesKeepTheSettings) {
  HostedRun original;
  // A scale of 9 is out of range but the setter does not throw. The refusal is kept with the
  // settings until RefusedSettings or a run asks for it.
  original.SetTitle("original").SetSpeed("4").SetWindowScale(9);
  HostedRun copy = original;
  // A good value clears the refusal, and does so in the copy alone: the original still reports its
  // 9 afterwards.
  copy.SetTitle("copy").SetSpeed("max").SetWindowScale(2);
  EXPECT_EQ(original.settings().title, "original");
  EXPECT_EQ(original.settings().speed, SessionSpeed{4});
  EXPECT_EQ(RefusedSettings(original.settings()), "SetWindowScale takes 0 (what fits) to 8, not 9");
  EXPECT_EQ(copy.settings().title, "copy");
  EXPECT_EQ(copy.settings().speed, kMaxSpeed);
  EXPECT_EQ(RefusedSettings(copy.settings()), "");

  HostedRun assigned;
  assigned = copy;
  // Changed after the assignment, so that an assigned run sharing its settings with the source
  // would show the new title.
  copy.SetTitle("changed after");
  EXPECT_EQ(assigned.settings().title, "copy");

  HostedRun moved = std::move(original);
  EXPECT_EQ(moved.settings().title, "original");
  HostedRun moveAssigned;
  moveAssigned = std::move(moved);
  EXPECT_EQ(moveAssigned.settings().title, "original");
  EXPECT_EQ(moveAssigned.settings().speed, SessionSpeed{4});
  // The original has been moved from by now. Assigning to it must work, since that is the way to
  // use such an object again.
  original = assigned;
  EXPECT_EQ(original.settings().title, "copy") << "a moved-from run takes a new one";
}

// The environment rarido_add_screen_test gives a test, for as long as it lives.
class ScreenTestEnvironment {
 public:
  // The names and values are passed as pairs, and a variable that exists already is overwritten.
  // With a name given twice the later value wins.
  explicit ScreenTestEnvironment(const std::vector<std::pair<std::string, std::string>>& variables) {
    for (const auto& [name, value] : variables) {
      setenv(name.c_str(), value.c_str(), 1);
      names_.push_back(name);
    }
  }
  // Unsets the names and does not bring back values they had before, so the variables are gone
  // after the scope whatever the environment held.
  ~ScreenTestEnvironment() {
    for (const std::string& name : names_) unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> names_;
};

// A screen test runs any program on RunHosted with the test's script, shots
// and golden folder in place of the program's own, and says so.
TEST(HostedRun, AScreenTestReplacesTheProgramsOwnScriptAndShots) {
  // The program brings its own script and shots folder, and the environment names others. What is
  // checked is that the test's ones win, that the run says so, and that nothing of the program's
  // own shot is left.
  testing_support::TemporaryDrive drive;
  drive.WriteFile("test.txt", "wait 1\nshot box.png\n");
  // The golden folder is not made here: RARIDO_UPDATE_GOLDENS lets the run start without it and
  // make it with the first golden.
  const std::string golden = (drive.Root() / "golden").string(),
                    shots = (drive.Root() / "test-shots").string();
  // Has to be alive while RunWith runs, as its destructor takes the variables away again.
  const ScreenTestEnvironment environment(
      {{"RARIDO_SCREEN_TEST_SCRIPT", (drive.Root() / "test.txt").string()},
       {"RARIDO_SCREEN_TEST_EXPECT", golden},
       {"RARIDO_SCREEN_TEST_SHOTS", shots},
       {"RARIDO_SCREEN_TEST_JUNIT", (drive.Root() / "box.xml").string()},
       {"RARIDO_SCREEN_TEST_NAME", "box_screens"},
       {"RARIDO_UPDATE_GOLDENS", "1"}});
  HostedRun::Settings run;
  // The program asks for a window as well, and the run still has to end with status 0 under the
  // test's settings.
  run.window = true;
  const Outcome outcome = RunWith(
      run, "wait 1\nshot own.png\n",
      [](Library& lib) {
        SetGraphicsMode(lib, 19);
        DrawLine(lib, 0, 0, 319, 199, 4, "BF");
        while (true) ReadKey(lib);
      },
      drive);
  // The program polls without end and scriptEndsRun was not set, so the status 0 shows that a
  // screen test ends the run with its script.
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
  // The shot itself is kept in the test's shots folder even though its picture was also written as
  // the golden.
  EXPECT_TRUE(drive.Exists("test-shots/box.png"));
  // RunWith made the drive root the program's own shots folder, so this is where the shot of its
  // own script would be.
  EXPECT_FALSE(drive.Exists("own.png"));
  EXPECT_NE(drive.ReadFile("box.xml").find("<testsuite name=\"box_screens\""), std::string::npos);
}

// What rarido_add_screen_test's STRICT, UPDATE, MAX_DIFF_PIXELS and REPORT
// put in the environment reaches the comparison, run after run.
TEST(HostedRun, AScreenTestsSettingsReachTheComparison) {
  // The cases share one drive and build on each other, so their order matters. The strict run
  // finds no golden and leaves box.new.png, the update writes the golden, the third case paints it
  // and passes with 3 allowed, and the last one meets the same painted golden with 2 allowed.
  testing_support::TemporaryDrive drive;
  drive.WriteFile("test.txt", "wait 1\nshot box.png\n");
  // Needed for the first case, which does not update and would be refused without the folder.
  fs::create_directories(drive.Root() / "golden");
  const fs::path golden = drive.Root() / "golden" / "box.png";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> settings;
    // False in the last case because the pixels painted for the case before are still in the
    // golden.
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
      // Green is set for x from 10 to 12 on row 10, which gives the 3 pixels and the box (10,
      // 10)-(12, 10) in the last case's message.
      for (int x = 10; x <= 12; ++x) painted.rgb[(10 * painted.width + x) * 3 + 1] = 255;
      platform::WritePng(painted, golden);
    }
    std::vector<std::pair<std::string, std::string>> variables = {
        {"RARIDO_SCREEN_TEST_SCRIPT", (drive.Root() / "test.txt").string()},
        {"RARIDO_SCREEN_TEST_EXPECT", (drive.Root() / "golden").string()},
        {"RARIDO_SCREEN_TEST_SHOTS", (drive.Root() / "shots").string()}};
    // The case's own settings come after the common ones, and the environment is set in this
    // order.
    variables.insert(variables.end(), c.settings.begin(), c.settings.end());
    // Lives for one turn of the loop, so that STRICT or UPDATE from one case does not reach the
    // next.
    const ScreenTestEnvironment environment(variables);
    // The settings are empty and no script is given, so the script, the folders and the end of the
    // run come from the environment.
    const Outcome outcome = RunWith(
        HostedRun::Settings{}, std::nullopt,
        [](Library& lib) {
          SetGraphicsMode(lib, 19);
          DrawLine(lib, 0, 0, 319, 199, 4, "BF");
          while (true) ReadKey(lib);
        },
        drive);
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    EXPECT_NE(outcome.output.find(c.said), std::string::npos) << outcome.output;
  }
  // The first case left this file. Once a golden exists, a later run has to clear it away, as the
  // shot is no longer new.
  EXPECT_FALSE(drive.Exists("shots/box.new.png")) << "the update took its place";
  EXPECT_NE(drive.ReadFile("report/index.html").find("box.png: 3 pixels differ"), std::string::npos);
}

}  // namespace
}  // namespace rarido::host
