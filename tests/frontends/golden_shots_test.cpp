// The comparison of shots with golden pictures.

#include "frontends/host/golden_shots.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

using testing_support::RunCommand;
using testing_support::ShellQuote;

// A paletted 4 x 3 frame, all index 1 (red) but for index 2 (red too) at (3, 2).
platform::Frame Paletted() {
  platform::Frame frame;
  frame.width = 4;
  frame.height = 3;
  frame.paletted = true;
  frame.indices.assign(12, 1);
  // Index 11 is row 2, column 3, as 2 * 4 + 3. Its colour equals that of index 1, so a comparison
  // by index would see a difference here where a comparison by colour sees none.
  frame.indices[11] = 2;
  frame.palette[1] = frame.palette[2] = {200, 0, 0};
  // No pixel uses this blue until a test sets one to index 3. It is the one colour here that
  // differs from the red.
  frame.palette[3] = {0, 0, 200};
  return frame;
}

TEST(GoldenShots, PicturesCompareByColour) {
  const struct {
    const char* what;
    int x, y;           // a pixel of the actual picture set to index 3, or -1
    int width, height;  // the golden's size
    long pixels;
    // The edges are inclusive. A golden without column 3 differs in that column for rows 0 to 2,
    // which is 3 pixels in the box 3, 0, 3, 2. With no difference, right and bottom are -1, so
    // right - left + 1 gives a width of 0.
    std::vector<int> box;  // left, top, right, bottom
  } cases[] = {
      {"the same colours by other indices", -1, -1, 4, 3, 0, {0, 0, -1, -1}},
      {"one pixel", 2, 1, 4, 3, 1, {2, 1, 2, 1}},
      {"a golden one column narrower", -1, -1, 3, 3, 3, {3, 0, 3, 2}},
      {"a golden one row taller", -1, -1, 4, 4, 4, {0, 3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Frame actual = Paletted();
    // The pixel at (2, 1) is index 1 * 4 + 2 = 6.
    if (c.x >= 0) actual.indices[static_cast<size_t>(c.y) * 4 + c.x] = 3;
    platform::Frame golden;
    golden.width = c.width;
    golden.height = c.height;
    // The golden holds RGB triples and no indices, so the two pictures can only be compared
    // through the palette of the actual one.
    for (int i = 0; i < c.width * c.height; ++i) golden.rgb.insert(golden.rgb.end(), {200, 0, 0});
    const PictureDifference difference = ComparePictures(actual, golden);
    EXPECT_EQ(difference.pixels, c.pixels);
    EXPECT_EQ((std::vector<int>{difference.left, difference.top, difference.right, difference.bottom}),
              c.box);
  }
}

TEST(GoldenShots, TheDiffPictureIsRedWhereTheyDifferAndTheDimmedShotElsewhere) {
  platform::Frame actual = Paletted();
  // Index 5 is the pixel (1, 1), the one place where the two pictures differ.
  actual.indices[5] = 3;
  const platform::Frame diff = DifferencePicture(actual, Paletted());
  EXPECT_EQ(diff.PixelColour(1, 1), (platform::Rgb{255, 0, 0}));
  // Dimming takes a quarter of each channel and adds 32: red 200 gives 82, while green and blue 0
  // give 32.
  EXPECT_EQ(diff.PixelColour(0, 0), (platform::Rgb{32 + 200 / 4, 32, 32}));
}

TEST(GoldenShots, GoldenPicturesMadeByOtherToolsAreRead) {
  testing_support::TemporaryDrive folder;
  // ImageMagick's grey, grey with alpha, 16-bit and paletted PNGs of one colour.
  for (const char* format : {"PNG8:", "PNG24:", "PNG32:", "PNG48:", "-colorspace Gray PNG:"}) {
    SCOPED_TRACE(format);
    const std::string file = (folder.Root() / "golden.png").string();
    // The grey format can only keep a grey, so it gets its own colour with equal channels. The
    // other formats get 200, 60, 20, whose channels all differ, so that swapped channels would
    // show.
    const std::string colour = std::string(format).find("Gray") != std::string::npos ? "#808080" : "#C83C14";
    ASSERT_EQ(RunCommand("convert -size 5x2 xc:'" + colour + "' " + format + ShellQuote(file)).status, 0);
    const platform::Frame golden = ReadPngPicture(file);
    ASSERT_EQ(golden.width, 5);
    ASSERT_EQ(golden.height, 2);
    const platform::Rgb expected =
        colour == "#808080" ? platform::Rgb{128, 128, 128} : platform::Rgb{200, 60, 20};
    // This is the last pixel of the 5 x 2 picture, so both the row and the column offset must be
    // right.
    EXPECT_EQ(golden.PixelColour(4, 1), expected);
  }
  folder.WriteFile("not.png", "GIF87a, not a PNG");
  EXPECT_THROW(ReadPngPicture(folder.Root() / "not.png"), std::runtime_error);
}

TEST(GoldenShots, AMissingGoldenIsWrittenAndFailsOnlyWhenStrict) {
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    testing_support::TemporaryDrive folder;
    std::ostringstream report;
    GoldenShots golden(folder.Root() / "golden", folder.Root(), strict, report);
    golden.Check(Paletted(), "new.png");
    EXPECT_EQ(golden.Failed(), strict);
    EXPECT_TRUE(folder.Exists("golden/new.png"));
    EXPECT_EQ(report.str().rfind("new.png: no golden picture yet; the shot is now ", 0), 0u) << report.str();
    // A second object starts without the failure of the first and compares with the file that one
    // wrote. It must pass even when strict.
    GoldenShots again(folder.Root() / "golden", folder.Root(), strict, report);
    again.Check(Paletted(), "new.png");
    EXPECT_FALSE(again.Failed());
  }
}

}  // namespace
}  // namespace rarido::host
