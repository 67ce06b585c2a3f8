// The whole shell on the sample drive that the build makes: it boots
// headless from a copy of the drive, shows the boot screen, and then the
// desktop in each theme as F5, F6 and F7 switch it. The screens are written
// as PNG files into shell-screenshots in the build folder, for people to
// look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "frontends/host/curl_downloader.h"
#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "shell/shell.h"
#include "tests/shell/shell_rig.h"
#include "tests/support/http_server.h"
#include "tests/support/test_machine.h"

namespace shell_testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSampleDrive = fs::path(TARN_BINARY_DIR) / "drive";
const fs::path kScreenshots = fs::path(TARN_BINARY_DIR) / "shell-screenshots";

// The boot screen shows its captions on rows 310 to 322 inside the boot
// window, in colour 0.
bool CaptionShown(const rarido::platform::Frame& frame) {
  if (frame.width != 640 || frame.height != 480) return false;
  for (int y = 310; y <= 322; ++y) {
    for (int x = 68; x <= 571; ++x) {
      if (frame.indices[y * 640 + x] == 0) return true;
    }
  }
  return false;
}

TEST(SampleDrive, BootsAndShowsTheDesktopInEachTheme) {
  if (!fs::exists(kSampleDrive / "system/sserif.fon")) GTEST_SKIP() << "the sample drive is not built";
  testing_support::TemporaryDrive drive;
  fs::copy(kSampleDrive, drive.Root(), fs::copy_options::recursive);
  fs::create_directories(kScreenshots);

  testing_support::LoopbackHttpServer server(InetDocument("/dorn/inet.txt\r\n"));
  rarido::platform::MachineSettings settings = testing_support::TestSettings(drive.Root());
  settings.internetHost = server.HostAndPort();
  settings.download = rarido::host::CurlFetch;
  rarido::platform::Machine machine(settings);
  std::vector<std::string> log;
  machine.text().SetMirror([&](const std::string& text, uint8_t, bool lineBreak) {
    if (lineBreak) log.push_back(text);
  });
  rarido::Library lib(machine);
  tarn::Shell shell(lib);

  // During the boot: keep a frame with a caption, sampled now and then.
  // In the desktop loop: one screenshot per pass, then the next theme key.
  int clockPolls = 0;
  bool desktop = false;
  rarido::platform::Frame bootFrame;
  size_t pass = 0;
  const std::vector<std::pair<std::string, std::string>> themes = {{"desktop-start", "F5"},
                                                                   {"desktop-macos", "F6"},
                                                                   {"desktop-beos", "F7"},
                                                                   {"desktop-redmond", "Escape"}};
  std::vector<std::string> themesSeen;
  bool pointerPlaced = false;
  machine.SetPollHook([&](rarido::platform::PollKind kind) {
    if (kind == rarido::platform::PollKind::Clock && !desktop && machine.video().BitsPerPixel() == 8 &&
        !pointerPlaced) {
      // The cursor comes on during the boot and keeps the background it
      // saved there; a place that is background on both screens keeps the
      // desktop clean when it first moves.
      machine.mouse().MoveTo(600, 440);
      pointerPlaced = true;
    }
    if (kind == rarido::platform::PollKind::Clock && !desktop && ++clockPolls % 200 == 0 &&
        machine.video().BitsPerPixel() == 8) {
      rarido::platform::Frame frame = machine.video().RenderVisiblePage();
      if (CaptionShown(frame)) bootFrame = std::move(frame);
    }
    if (kind != rarido::platform::PollKind::Keyboard) return;
    desktop = true;
    if (pass >= themes.size()) return;
    // A small move shows the cursor, which the desktop painted over.
    machine.mouse().MoveTo(420 + static_cast<int>(pass), 300);
    const auto& [name, key] = themes[pass++];
    themesSeen.push_back(shell.settings.theme);
    rarido::platform::WritePng(machine.video().RenderVisiblePage(), kScreenshots / (name + ".png"));
    machine.keyboard().Push(*rarido::platform::KeyByName(key));
  });

  try {
    shell.ShellMain();
  } catch (const rarido::platform::ProgramEnd& end) {
    EXPECT_EQ(end.Status(), 0) << end.what();
  }
  machine.SetPollHook(nullptr);

  EXPECT_EQ(themesSeen, (std::vector<std::string>{"macos", "macos", "beos", "redmond"}));
  ASSERT_GT(bootFrame.width, 0) << "no boot caption was seen";
  rarido::platform::WritePng(bootFrame, kScreenshots / "boot-screen.png");
  // The boot log of the sample drive: every step passed.
  for (const char* line : {"  bgcolour ok", "  theme ok", "Text boot sequence finished"}) {
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  }
  int oks = 0;
  for (const std::string& line : log) {
    oks += line == "  ok";
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
    EXPECT_NE(line, "  0 EXEs indexed");
    EXPECT_NE(line, "  0 APPs indexed");
  }
  EXPECT_EQ(oks, 3);  // font, hardware, internet
  EXPECT_EQ(lib.gs.mode, 0x101);
  // The run worked on the copy only.
  EXPECT_TRUE(fs::exists(drive.Root() / "system/idexe.dat"));
  EXPECT_FALSE(fs::exists(kSampleDrive / "system/idexe.dat"));
}

}  // namespace
}  // namespace shell_testing
