// The boot screen, watched while it runs: the mode chosen by the screen
// height, the boot window, the pictures and captions at their positions, the
// "beos" boot window drawn as "macos", and the desktop at the end.

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "library/device/graphics_state.h"
#include "library/mouse/mouse.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "tests/shell/shell_rig.h"

namespace shell_testing {
namespace {

constexpr int kBackground = 3;

struct Probe {
  int x, y;
  std::set<int> seen;
};

// Records, at every poll during the boot screen, the colours seen at a set of
// pixels and the start of the caption on the caption line.
class BootWatcher {
 public:
  BootWatcher(ShellRig& rig, std::vector<std::pair<int, int>> points, int captionY, int windowLeft,
              int windowRight)
      : rig_(rig), captionY_(captionY), windowLeft_(windowLeft), windowRight_(windowRight) {
    for (const auto& [x, y] : points) probes_.push_back({x, y, {}});
    rig.machine->SetPollHook([this](rarido::platform::PollKind) { Sample(); });
  }
  ~BootWatcher() { rig_.machine->SetPollHook(nullptr); }

  const std::set<int>& Seen(int x, int y) const {
    for (const Probe& probe : probes_) {
      if (probe.x == x && probe.y == y) return probe.seen;
    }
    throw std::logic_error("no probe there");
  }
  // The first inked column of each caption, in the order they appeared.
  const std::vector<int>& CaptionStarts() const { return captionStarts_; }

 private:
  void Sample() {
    auto& video = rig_.machine->video();
    if (video.IsTextMode() || video.BitsPerPixel() != 8) return;
    // The mode switch clears the screen to 0; watch from the background fill on.
    if (!started_ && rig_.Pixel(video.Width() - 1, video.Height() - 1) != kBackground) return;
    started_ = true;
    for (Probe& probe : probes_) probe.seen.insert(rig_.Pixel(probe.x, probe.y));
    int start = -1;
    for (int x = windowLeft_; x <= windowRight_ && start < 0; ++x) {
      if (rig_.Pixel(x, captionY_) == 0) start = x;
    }
    if (start >= 0 && (captionStarts_.empty() || captionStarts_.back() != start))
      captionStarts_.push_back(start);
  }

  ShellRig& rig_;
  int captionY_, windowLeft_, windowRight_;
  bool started_ = false;
  std::vector<Probe> probes_;
  std::vector<int> captionStarts_;
};

struct LayoutCase {
  int16_t width, height;
  int16_t mode;
  int windowX1, windowY1, windowX2, windowY2;
  int bootX, bootY;
  int iconY;
  int captionY;
};

// The case by its name in failure messages and test names.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class BootScreenLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(BootScreenLayout, PicturesCaptionsAndWindowStandWhereTheyBelong) {
  const LayoutCase& c = GetParam();
  ShellRig rig;
  ASSERT_TRUE(rig.shell->LoadShellFontTable(FontFile(TestGlyphs())));
  rig.shell->settings = {3, 7, c.width, c.height, "macos"};

  std::vector<std::pair<int, int>> points = {{c.windowX1, c.windowY1},         {c.windowX1 - 1, c.windowY1},
                                             {c.windowX2 + 1, c.windowY2 + 1}, {c.bootX, c.bootY},
                                             {c.bootX - 1, c.bootY},           {c.bootX, c.bootY - 1},
                                             {c.bootX + 1, c.bootY + 1},       {c.bootX + 2, c.bootY}};
  const int cx = c.bootX;
  for (int i = 0; i < 7; ++i) {
    const int x = cx + 120 + 36 * i;
    points.push_back({x, c.iconY});
    points.push_back({x - 1, c.iconY});
    points.push_back({x + 1, c.iconY + 1});
    points.push_back({x, c.iconY + 2});
  }
  BootWatcher watcher(rig, points, c.captionY, c.windowX1 + 1, c.windowX2 - 1);
  rig.shell->ShowBootScreen();

  EXPECT_EQ(rig.lib->gs.mode, c.mode);
  EXPECT_EQ(rig.machine->video().Width(), c.width);
  // The macos boot window: its black outline and shadow.
  EXPECT_TRUE(watcher.Seen(c.windowX1, c.windowY1).count(0));
  EXPECT_FALSE(watcher.Seen(c.windowX1 - 1, c.windowY1).count(0));
  EXPECT_TRUE(watcher.Seen(c.windowX2 + 1, c.windowY2 + 1).count(0));
  // The boot picture, 2 x 2 at its corner.
  EXPECT_TRUE(watcher.Seen(c.bootX, c.bootY).count(101));
  EXPECT_TRUE(watcher.Seen(c.bootX + 1, c.bootY + 1).count(101));
  EXPECT_FALSE(watcher.Seen(c.bootX - 1, c.bootY).count(101));
  EXPECT_FALSE(watcher.Seen(c.bootX, c.bootY - 1).count(101));
  EXPECT_FALSE(watcher.Seen(c.bootX + 2, c.bootY).count(101));
  // The row of icons, 36 pixels apart; desktop.gif stands twice.
  const uint8_t iconColours[] = {102, 103, 104, 105, 106, 107, 107};
  for (int i = 0; i < 7; ++i) {
    const int x = cx + 120 + 36 * i;
    SCOPED_TRACE("icon " + std::to_string(i) + " at x = " + std::to_string(x));
    EXPECT_TRUE(watcher.Seen(x, c.iconY).count(iconColours[i]));
    EXPECT_TRUE(watcher.Seen(x + 1, c.iconY + 1).count(iconColours[i]));
    EXPECT_FALSE(watcher.Seen(x - 1, c.iconY).count(iconColours[i]));
    EXPECT_FALSE(watcher.Seen(x, c.iconY + 2).count(iconColours[i]));
  }
  // Each caption starts at nearest(W / 2 - hw) and its first glyph's ink one
  // column further; the last one is measured with one character more.
  std::vector<int> expected;
  const char* captions[] = {"Loading display settings",    "Initialising input",
                            "Loading accessibility tools", "Loading startup applications",
                            "Restoring session",           "Welcome to Tarn 2.01"};
  for (const char* caption : captions) {
    const int hw = tarn::Nearest(rig.shell->ShellTextWidth(caption, 0) / 2.0);
    expected.push_back(tarn::Nearest(c.width / 2.0 - hw) + 1);
  }
  EXPECT_EQ(watcher.CaptionStarts(), expected);
  // At the end the desktop covers the boot screen and the cursor is on.
  EXPECT_EQ(rig.Pixel(c.bootX, c.bootY), 3);
  EXPECT_EQ(rig.Pixel(c.windowX1, c.windowY1), 3);
  EXPECT_EQ(rig.Pixel(300, 18), 0);
  EXPECT_EQ(rig.lib->cursorVisible, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BootScreenLayout,
                         testing::Values(LayoutCase{640, 480, 0x101, 67, 87, 572, 392, 70, 90, 240, 310},
                                         LayoutCase{1024, 768, 0x105, 259, 231, 764, 536, 262, 234, 384,
                                                    454}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The pointer on the row of pictures when the cursor comes on: the pictures
// drawn after that and the desktop are drawn with the cursor off, which then
// shows over them and keeps what lies under it; the mouse is read once, by
// "ON", as it always was, so input scripts take effect where they did.
TEST(BootScreen, WhatIsDrawnUnderTheCursorIsWhatItKeeps) {
  ShellRig rig;
  ASSERT_TRUE(rig.shell->LoadShellFontTable(FontFile(TestGlyphs())));
  rig.shell->settings = {3, 7, 640, 480, "macos"};
  constexpr int kX = 70 + 228, kY = 240;  // access.gif, drawn after "Initialising input"
  int mouseReads = 0;
  rig.machine->SetPollHook([&](rarido::platform::PollKind kind) {
    if (rig.machine->video().BitsPerPixel() == 8) rig.machine->mouse().MoveTo(kX, kY);
    if (kind == rarido::platform::PollKind::Mouse) ++mouseReads;
  });
  rig.shell->ShowBootScreen();
  rig.machine->SetPollHook(nullptr);
  EXPECT_EQ(mouseReads, 1);
  ASSERT_EQ(rig.lib->cursorVisible, 1);
  EXPECT_EQ(rig.lib->cursorX, kX);
  EXPECT_EQ(rig.lib->cursorY, kY);
  // The arrow's outline and fill over the desktop.
  EXPECT_EQ(rig.Pixel(kX, kY), 8);
  EXPECT_EQ(rig.Pixel(kX + 1, kY + 1), 15);
  rarido::MouseCommand(*rig.lib, "OFF");
  int stale = 0;
  for (int y = kY; y < kY + rig.lib->cursorHeight; ++y)
    for (int x = kX; x < kX + rig.lib->cursorWidth; ++x) stale += rig.Pixel(x, y) != kBackground;
  EXPECT_EQ(stale, 0) << "pixels the cursor put back that are not the desktop's background";
}

TEST(BootScreen, TheHeightChoosesTheMode) {
  struct Case {
    int16_t height;
    int16_t mode;
    int width;
  };
  for (const Case& c :
       {Case{400, 0x100, 640}, Case{480, 0x101, 640}, Case{600, 0x103, 800}, Case{768, 0x105, 1024}}) {
    SCOPED_TRACE("height " + std::to_string(c.height));
    ShellRig rig;
    ASSERT_TRUE(rig.shell->LoadShellFontTable(FontFile(TestGlyphs())));
    rig.shell->settings = {3, 7, 640, c.height, "redmond"};
    rig.shell->ShowBootScreen();
    EXPECT_EQ(rig.lib->gs.mode, c.mode);
    EXPECT_EQ(rig.machine->video().Width(), c.width);
    EXPECT_EQ(rig.machine->video().Height(), c.height);
  }
}

TEST(BootScreen, AnotherHeightSetsNoModeButStillWritesThePalette) {
  ShellRig rig;
  rig.shell->settings = {3, 7, 640, 350, "macos"};
  rig.shell->ShowBootScreen();
  EXPECT_EQ(rig.lib->gs.graphicsOn, 0);
  EXPECT_TRUE(rig.machine->video().IsTextMode());
  EXPECT_EQ(rig.machine->video().DacEntry(255), (rarido::platform::Rgb{63, 63, 0}));
}

TEST(BootScreen, ABeosBootWindowIsDrawnAsMacos) {
  ShellRig rig;
  ASSERT_TRUE(rig.shell->LoadShellFontTable(FontFile(TestGlyphs())));
  rig.shell->settings = {3, 7, 640, 480, "beos"};
  // (573, 393) is the macos shadow's corner; beos would clear it to the
  // background. (67, 105) is where a beos body would start its border.
  BootWatcher watcher(rig, {{573, 393}, {67, 105}, {68, 88}}, 310, 68, 571);
  rig.shell->ShowBootScreen();
  EXPECT_TRUE(watcher.Seen(573, 393).count(0));
  EXPECT_FALSE(watcher.Seen(67, 105).count(20));
  EXPECT_TRUE(watcher.Seen(68, 88).count(29));
  EXPECT_EQ(rig.shell->settings.theme, "beos");
}

TEST(BootScreen, AnUnknownThemeDrawsNoBootWindowButThePictures) {
  ShellRig rig;
  ASSERT_TRUE(rig.shell->LoadShellFontTable(FontFile(TestGlyphs())));
  rig.shell->settings = {3, 7, 640, 480, "Macos"};
  BootWatcher watcher(rig, {{67, 87}, {68, 88}, {70, 90}, {190, 240}}, 310, 68, 571);
  rig.shell->ShowBootScreen();
  EXPECT_EQ(watcher.Seen(67, 87), std::set<int>{3});
  EXPECT_EQ(watcher.Seen(68, 88), std::set<int>{3});
  EXPECT_TRUE(watcher.Seen(70, 90).count(101));
  EXPECT_TRUE(watcher.Seen(190, 240).count(102));
  EXPECT_EQ(watcher.CaptionStarts().size(), 6u);
}

}  // namespace
}  // namespace shell_testing
