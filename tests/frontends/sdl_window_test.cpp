// The window's decisions that need no display: the scale a picture is shown
// at and the next screenshot name.

#include "frontends/host/sdl_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowScale, IsTheLargestWholeScaleThatFitsCappedToTheWish) {
  const struct {
    int width, height, areaWidth, areaHeight, wish;
    double scale;
    bool capped, shrunk;
  } cases[] = {
      {640, 400, 1400, 1000, 0, 2, false, false},         // the boot log
      {640, 480, 1400, 1000, 0, 2, false, false},         // the desktop
      {640, 480, 1280, 960, 0, 2, false, false},          // fits exactly
      {640, 480, 1279, 960, 0, 1, false, false},          // one pixel short of 2
      {640, 480, 4000, 3000, 0, 4, false, false},         // never more than 4 by default
      {320, 200, 1400, 1000, 0, 4, false, false},         //
      {640, 480, 4000, 3000, 6, 6, false, false},         // a wish may go past 4
      {640, 480, 1400, 1000, 1, 1, false, false},         //
      {640, 480, 1400, 1000, 2, 2, false, false},         //
      {640, 480, 1400, 1000, 3, 2, true, false},          // capped
      {640, 400, 1400, 1000, 3, 2, true, false},          //
      {640, 480, 600, 400, 0, 400.0 / 480, false, true},  // not even 1 fits
      {640, 480, 600, 400, 3, 400.0 / 480, false, true},  //
      {640, 400, 600, 1000, 0, 600.0 / 640, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                 std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight) + " wish " +
                 std::to_string(c.wish));
    const auto shown = rarido::host::WindowScale(c.width, c.height, c.areaWidth, c.areaHeight, c.wish);
    EXPECT_DOUBLE_EQ(shown.scale, c.scale);
    EXPECT_EQ(shown.capped, c.capped);
    EXPECT_EQ(shown.shrunk, c.shrunk);
  }
}

TEST(WindowScale, PictureInAWindowOfAnySizeUsesTheLargestWholeScale) {
  const struct {
    int areaWidth, areaHeight;
    double scale;
  } cases[] = {
      {1280, 960, 2},                             // the window of scale 2
      {2560, 1440, 3},                            // full screen on a wide display: no cap of 4 either
      {3840, 2160, 4},                            //
      {6400, 4800, 10}, {639, 480, 639.0 / 640},  // a window made smaller by hand
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight));
    EXPECT_DOUBLE_EQ(rarido::host::FittedScale(640, 480, c.areaWidth, c.areaHeight).scale, c.scale);
  }
}

TEST(NextShotPath, NumbersOnePastTheHighestShotInTheFolder) {
  const struct {
    std::vector<std::string> files;
    const char* next;
  } cases[] = {
      {{}, "tarn-0001.png"},
      {{"tarn-0001.png", "tarn-0002.png"}, "tarn-0003.png"},
      {{"tarn-0007.png"}, "tarn-0008.png"},  // a gap is not filled: the order of the shots stays
      {{"tarn-0002.png", "tarn-0010.png", "tarn-0004.png"}, "tarn-0011.png"},
      {{"tarn-9999.png"}, "tarn-10000.png"},
      {{"tarn-12.png"}, "tarn-0013.png"},
      {{"tarn-abcd.png", "tarn-.png", "tarn-0005.png.bak", "desktop.png", "tarn-0006.txt", "tarn--001.png"},
       "tarn-0001.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next);
    testing_support::TemporaryDrive folder;
    for (const auto& file : c.files) folder.WriteFile(file, "x");
    EXPECT_EQ(rarido::host::NextShotPath(folder.Root()), folder.Root() / c.next);
  }
}

TEST(NextShotPath, AMissingFolderStartsAtOne) {
  testing_support::TemporaryDrive folder;
  EXPECT_EQ(rarido::host::NextShotPath(folder.Root() / "none"), folder.Root() / "none" / "tarn-0001.png");
}

}  // namespace
