// The forms demo, run headless from input scripts: what it reports and what
// its screenshots show.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadPng;
using testing_support::RunCommand;
using testing_support::ShellQuote;

// Palette indices of the 256-colour mode the demo runs in.
constexpr int kBlack = 0, kCaptionBlue = 1, kDesktop = 3, kGrey = 7, kYellow = 14, kWhite = 15;

struct DemoRun {
  testing_support::TemporaryDrive drive;
  testing_support::TemporaryDrive shots;
  testing_support::CommandResult result;

  void Run(const fs::path& script) {
    result = RunCommand(ShellQuote(FORMS_DEMO_EXECUTABLE) + " --drive " + ShellQuote(drive.Root().string()) +
                        " --script " + ShellQuote(script.string()) + " --shots " +
                        ShellQuote(shots.Root().string()));
  }
  void RunText(const std::string& script) {
    drive.WriteFile("script.txt", script);
    Run(drive.Root() / "script.txt");
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  testing_support::PngImage Shot(const std::string& name) const { return ReadPng(shots.Root() / name); }
};

struct Probe {
  const char* where;
  int x, y, index;
};

void ExpectPixels(const testing_support::PngImage& image, const std::vector<Probe>& probes) {
  ASSERT_TRUE(image.paletted);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  for (const Probe& p : probes) EXPECT_EQ(image.Index(p.x, p.y), p.index) << p.where;
}

TEST(FormsDemo, WalkThroughScript) {
  DemoRun run;
  run.Run(fs::path(TARN_SOURCE_DIR) / "examples/scripts/forms_demo.txt");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  EXPECT_EQ(run.Lines(),
            (std::vector<std::string>{"ready", "chosen: PICTURE", "answer: BOX_OK", "chosen: NAME",
                                      "name: Anna", "answer: BOX_OK", "chosen: QUIT", "answer: BOX_NEIN",
                                      "chosen: QUIT", "answer: BOX_JA", "bye"}));

  // The form at (120, 80); the picture button's face starts at (144, 175)
  // and shows the 32 x 32 icon.
  const testing_support::PngImage form = run.Shot("form.png");
  ExpectPixels(form, {{"desktop", 10, 400, kDesktop},
                      {"title bar", 125, 85, kCaptionBlue},
                      {"form body", 300, 250, kGrey},
                      {"form top frame", 300, 80, kWhite},
                      {"icon corner", 144, 175, kGrey},
                      {"icon outline", 148, 179, kBlack},
                      {"icon eye", 154, 185, kBlack},
                      {"icon face", 159, 190, kYellow}});

  // The picture button's message box, type 1: its text is 31 characters,
  // so the box is 2 * (31 * 8 / 2 + 20) = 288 pixels wide: 176..464.
  const testing_support::PngImage box = run.Shot("picture_box.png");
  ExpectPixels(box, {{"box corner", 176, 210, kWhite},
                     {"box title bar", 179, 213, kCaptionBlue},
                     {"box right frame", 464, 240, 8},
                     {"box body", 180, 260, kGrey},
                     {"left of the box", 175, 240, form.Index(175, 240)}});

  // Once closed, the screen under the box is as it was.
  const testing_support::PngImage after = run.Shot("after_box.png");
  for (int y = 210; y <= 295; ++y)
    for (int x = 176; x <= 464; ++x) ASSERT_EQ(after.Index(x, y), form.Index(x, y)) << x << "," << y;

  // The typed name stands in the entry field beside the name button.
  const testing_support::PngImage hallo = run.Shot("hallo.png");
  int ink = 0;
  for (int y = 127; y <= 142; ++y)
    for (int x = 292; x < 292 + 4 * 8; ++x) ink += hallo.Index(x, y) == kBlack;
  EXPECT_GT(ink, 20);
  EXPECT_EQ(hallo.Index(292 + 5 * 8, 135), kGrey);

  // The quit box, type 4, with the focus rectangle on "JA".
  const testing_support::PngImage quit = run.Shot("quit_box.png");
  ExpectPixels(quit, {{"quit box title bar", 213, 213, kCaptionBlue},
                      {"focus rectangle of BOX_JA", 240, 270, kBlack},
                      {"raised top of BOX_NEIN", 340, 270, kWhite}});

  // The form's and the box's background files stay on the drive; the box's temporary file does not.
  EXPECT_TRUE(run.drive.Exists("MAIN.qbp"));
  EXPECT_TRUE(run.drive.Exists("icon.qbp"));
  EXPECT_FALSE(run.drive.Exists("t~e~m~p~.qbp"));
}

TEST(FormsDemo, KeyboardOnly) {
  DemoRun run;
  // Tab from the name button to the picture button, Enter presses it, Escape closes the box.
  run.RunText("wait 1\nkey Tab\nkey Enter\nwait 2\nkey Escape\nwait 2\nshot end.png\nquit\n");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  EXPECT_EQ(run.Lines(), (std::vector<std::string>{"ready", "chosen: PICTURE", "answer: ESC"}));
  // The focus is given back to the picture button: its outer ring is the focus rectangle.
  ExpectPixels(run.Shot("end.png"),
               {{"focus rectangle", 160, 173, kBlack}, {"name button top", 200, 123, kWhite}});
}

TEST(FormsDemo, ClickOutsideTheButtonsDoesNothing) {
  DemoRun run;
  run.RunText("wait 1\nclick 400 200\nclick 10 10\nwait 2\nquit\n");
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  EXPECT_EQ(run.Lines(), (std::vector<std::string>{"ready"}));
}

// The demo waits in its loop after the script ended: the run ends 10 s of
// virtual time later with status 2 and says why, instead of reporting success.
TEST(FormsDemo, AScriptThatEndsWhileTheDemoWaitsEndsTheRunWithStatus2) {
  DemoRun run;
  run.RunText("wait 1\nshot waiting.png\n");
  EXPECT_EQ(run.result.status, 2);
  EXPECT_NE(run.result.output.find("the program waits for input and the script has ended"), std::string::npos)
      << run.result.output;
  EXPECT_TRUE(fs::exists(run.shots.Root() / "waiting.png"));
}

// Without a script the demo opens a window, so a screen test runs it with no
// options; an option it does not know gets its usage.
TEST(FormsDemo, RunsInAWindowWithoutAScriptAndRefusesUnknownOptions) {
  const struct {
    const char* options;
    int status;
    const char* said;
  } cases[] = {
      {"--drive . --fly", 2, "usage: forms_demo"},
      {"--drive .", 1, "cannot open a window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const testing_support::CommandResult result = RunCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(FORMS_DEMO_EXECUTABLE) + " " + c.options);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
  }
}

TEST(FormsDemo, ABadScriptLineIsReported) {
  DemoRun run;
  run.RunText("wait 1\nfly away\n");
  EXPECT_NE(run.result.status, 0);
  EXPECT_NE(run.result.output.find("line 2"), std::string::npos) << run.result.output;
}

// The reference's first program on a copy of the sample drive: the box, the
// drive's logo as ImageMagick reads boot.gif, and the message box.
TEST(FirstProgram, DrawsTheSampleDrivesLogoAndAsks) {
  if (const std::string missing = testing_support::MissingTools({"convert", "compare"}); !missing.empty())
    GTEST_SKIP() << missing;
  testing_support::TemporaryDrive drive;
  testing_support::TemporaryDrive shots;
  fs::copy(TARN_BUILT_DRIVE, drive.Root(), fs::copy_options::recursive);
  drive.WriteFile("script.txt", "wait 2\nshot box.png\nkey Enter\n");
  const testing_support::CommandResult result = RunCommand(
      "cd " + ShellQuote(shots.Root().string()) + " && " + ShellQuote(FIRST_PROGRAM_EXECUTABLE) + " " +
      ShellQuote(drive.Root().string()) + " " + ShellQuote((drive.Root() / "script.txt").string()));
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, "answer: BOX_JA\n");

  const fs::path shot = shots.Root() / "box.png";
  const testing_support::PngImage box = ReadPng(shot);
  ASSERT_EQ(box.width, 640);
  ASSERT_EQ(box.height, 480);
  const std::vector<Probe> framedBox = {{"frame", 20, 300, kWhite},
                                        {"box", 30, 300, kDesktop},
                                        {"left of the logo", 70, 100, kDesktop},
                                        {"message box body", 320, 240, kGrey}};
  for (const Probe& p : framedBox) EXPECT_EQ(box.Index(p.x, p.y), p.index) << p.where;
  const testing_support::CommandResult logo =
      RunCommand("convert " + ShellQuote(shot.string()) +
                 " -crop 498x140+71+40 +repage PNG24:- | compare -fuzz 2% -metric AE - " +
                 ShellQuote((drive.Root() / "system/gfx/boot.gif").string()) + " null: 2>&1");
  EXPECT_EQ(logo.output, "0") << "pixels of the logo that differ from boot.gif";
  EXPECT_FALSE(drive.Exists("t~e~m~p~.qbp"));
}

TEST(FirstProgram, SaysWhenTheDriveHoldsNoLogo) {
  testing_support::TemporaryDrive drive;
  drive.WriteFile("script.txt", "wait 2\nkey Enter\n");
  const testing_support::CommandResult result =
      RunCommand(ShellQuote(FIRST_PROGRAM_EXECUTABLE) + " " + ShellQuote(drive.Root().string()) + " " +
                 ShellQuote((drive.Root() / "script.txt").string()));
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("system/gfx/boot.gif: no such file on the drive"), std::string::npos)
      << result.output;
}

std::string ReadSource(const std::string& relativePath) {
  std::ifstream in(fs::path(TARN_SOURCE_DIR) / relativePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The reference shows the first program as it is, from its first include on,
// so that its listing cannot fall behind the API.
TEST(FirstProgram, TheReferenceShowsItsCode) {
  const std::string program = ReadSource("examples/first_program.cpp");
  const std::string reference = ReadSource("docs/library.md");
  const size_t section = reference.find("## Your first program");
  ASSERT_NE(section, std::string::npos);
  const std::string open = "```cpp\n";
  const size_t start = reference.find(open, section);
  ASSERT_NE(start, std::string::npos);
  const size_t end = reference.find("```\n", start + open.size());
  ASSERT_NE(end, std::string::npos);
  const std::string listing = reference.substr(start + open.size(), end - start - open.size());
  const size_t code = program.find("#include");
  ASSERT_NE(code, std::string::npos);
  EXPECT_EQ(listing, program.substr(code));
}

}  // namespace
