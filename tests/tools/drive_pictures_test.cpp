// The boot pictures of the sample drive: GIF87a files of the right size whose
// colour table is the shell palette and whose pixels are the ones drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/run_command.h"
#include "tests/tools/gif_test_decoder.h"
#include "tools/file_io.h"
#include "tools/pictures.h"

namespace {

struct PictureCase {
  const char* name;
  int width, height;
};

// The order matters: one test matches these entries by index with the pictures the tool draws, and
// the icon test skips entry 0 because it is the boot logo.
constexpr PictureCase kPictures[] = {
    {"boot.gif", 498, 140}, {"config.gif", 32, 32}, {"display.gif", 32, 32}, {"mouse.gif", 32, 32},
    {"access.gif", 32, 32}, {"apps.gif", 32, 32},   {"desktop.gif", 32, 32},
};

// TARN_BUILT_DRIVE has to be a string literal, as it is joined to the next one at compile time.
std::string GfxPath(const char* name) { return std::string(TARN_BUILT_DRIVE "/system/gfx/") + name; }

TEST(DrivePictures, AreGif87aOfTheirSizeWithTheShellPaletteAsColourTable) {
  const std::string palette = assets::ReadWholeFile(TARN_BUILT_DRIVE "/system/palette.pal");
  // 256 entries of four bytes; the loop below reads the first three of each as its colour
  // components.
  ASSERT_EQ(palette.size(), 1024u);
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.name);
    const std::string bytes = assets::ReadWholeFile(GfxPath(c.name));
    // A GIF starts with a 6-byte signature and a 7-byte screen descriptor, followed here by a
    // table of 256 three-byte colours.
    ASSERT_GE(bytes.size(), 13u + 768u);
    EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
    const auto gif = tools_test::DecodeGif(bytes);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, c.width);
    EXPECT_EQ(gif->height, c.height);
    // The logical screen must be exactly as large as the image, leaving no border around it.
    EXPECT_EQ(gif->screenWidth, c.width);
    EXPECT_EQ(gif->screenHeight, c.height);
    EXPECT_EQ(gif->aspect, 0) << "the shell's reader refuses any other aspect byte";
    EXPECT_FALSE(gif->localTable) << "the shell's reader refuses local tables";
    // Stops here on a wrong size, because the loop below indexes up to byte 767.
    ASSERT_EQ(gif->globalTable.size(), 768u);
    for (int i = 0; i < 256; ++i) {
      for (int k = 0; k < 3; ++k) {
        // The reader writes each byte divided by 4 to the DAC.
        ASSERT_EQ(gif->globalTable[3 * i + k] / 4, static_cast<unsigned char>(palette[4 * i + k]))
            << "entry " << i << " component " << k;
        // Pins the exact scaling: a DAC value of 63 has to be stored as 252. A byte of 255 would
        // also give 63 when divided by 4, but leaves a remainder of 3.
        ASSERT_EQ(gif->globalTable[3 * i + k] % 4, 0);
      }
    }
    EXPECT_EQ(gif->pixels.size(), static_cast<std::size_t>(c.width) * c.height);
  }
}

TEST(DrivePictures, DecodeToThePicturesTheToolDraws) {
  const auto palette = assets::MakeShellPalette();
  // Draws the pictures afresh with the same font, so the files on the built drive have to come
  // from the current drawing code and font to match.
  const auto drawn = assets::DrawDrivePictures(palette, TARN_DEJAVU_SANS_BOLD);
  // Has to stop the test on a mismatch, since the loop uses the index of one list in the other.
  ASSERT_EQ(drawn.size(), std::size(kPictures));
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(drawn[i].fileName);
    EXPECT_EQ(drawn[i].fileName, kPictures[i].name);
    const auto gif = tools_test::DecodeGif(assets::ReadWholeFile(GfxPath(kPictures[i].name)));
    ASSERT_TRUE(gif);
    // Compares palette indices, not colours, so two entries of the same colour still count as
    // different.
    EXPECT_EQ(gif->pixels, drawn[i].image.pixels);
  }
}

// The icons sit on the boot window's grey: their corners are colour 29 so
// that no box shows around them; each uses several colours besides.
TEST(DrivePictures, IconsStandOnTheWindowGrey) {
  for (std::size_t i = 1; i < std::size(kPictures); ++i) {
    SCOPED_TRACE(kPictures[i].name);
    const auto gif = tools_test::DecodeGif(assets::ReadWholeFile(GfxPath(kPictures[i].name)));
    ASSERT_TRUE(gif);
    // In a 32-pixel-wide image stored row by row, 0 is the top left, 31 the top right and 32 * 31
    // = 992 the bottom left pixel.
    for (std::size_t corner : {std::size_t{0}, std::size_t{31}, std::size_t{32 * 31}}) {
      EXPECT_EQ(gif->pixels.at(corner), 29) << "pixel " << corner;
    }
    int notGrey = 0;
    bool seen[256] = {};
    int colours = 0;
    for (std::uint8_t p : gif->pixels) {
      if (p != 29) ++notGrey;
      // Counts each palette index once. The grey is counted too, so the six required below mean at
      // least five others.
      if (!seen[p]) ++colours;
      seen[p] = true;
    }
    EXPECT_GT(notGrey, 200) << "the icon is mostly empty";
    EXPECT_GE(colours, 6);
  }
}

TEST(DrivePictures, BootLogoHasRoundedCornersOnTheWindowGreyAndAWhiteWordmark) {
  const auto gif = tools_test::DecodeGif(assets::ReadWholeFile(GfxPath("boot.gif")));
  ASSERT_TRUE(gif);
  // Pixels are stored row by row, 498 to a row: (497, 139) is index 69719, the last of 69720.
  const auto at = [&](int x, int y) { return gif->pixels.at(static_cast<std::size_t>(y) * 498 + x); };
  EXPECT_EQ(at(0, 0), 29);
  EXPECT_EQ(at(497, 0), 29);
  EXPECT_EQ(at(0, 139), 29);
  EXPECT_EQ(at(497, 139), 29);
  int white = 0;
  // This box holds 170 x 65 = 11050 pixels, each comparison adding 1 where colour 15 is found.
  for (int y = 10; y < 75; ++y)
    for (int x = 20; x < 190; ++x) white += at(x, y) == 15;
  EXPECT_GT(white, 1500) << "the word Tarn is missing";
}

// A second opinion from netpbm, where it is installed: the same pixels in
// the palette's colours.
TEST(DrivePictures, NetpbmReadsTheSameColours) {
  if (std::system("command -v giftopnm > /dev/null 2>&1") != 0) GTEST_SKIP() << "netpbm is not installed";
  const std::string palette = assets::ReadWholeFile(TARN_BUILT_DRIVE "/system/palette.pal");
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.name);
    // The braces keep giftopnm's messages out of the picture.
    const std::string ppm =
        testing_support::RunCommand("{ giftopnm " + testing_support::ShellQuote(GfxPath(c.name)) +
                                    " 2>/dev/null; }")
            .output;
    // The header is compared in full because the pixel data begins right after it; for boot.gif it
    // is 15 bytes long.
    const std::string header = "P6\n" + std::to_string(c.width) + " " + std::to_string(c.height) + "\n255\n";
    ASSERT_EQ(ppm.substr(0, header.size()), header);
    const std::string rgb = ppm.substr(header.size());
    // Three bytes per pixel, so boot.gif must give 209160; the loop below indexes on that basis.
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(c.width) * c.height * 3);
    // Netpbm's output holds colours only, so the test decoder supplies the palette index of each
    // pixel.
    const auto gif = tools_test::DecodeGif(assets::ReadWholeFile(GfxPath(c.name)));
    ASSERT_TRUE(gif);
    for (std::size_t p = 0; p < gif->pixels.size(); ++p) {
      const int index = gif->pixels[p];
      for (int k = 0; k < 3; ++k) {
        // The palette holds DAC values, so 63 corresponds to 252 in the picture. Both sides are
        // made unsigned first, as a plain char may be signed and would turn 252 into -4.
        ASSERT_EQ(static_cast<unsigned char>(rgb[3 * p + k]),
                  static_cast<unsigned char>(palette[4 * index + k]) * 4)
            << "pixel " << p;
      }
    }
  }
}

}  // namespace
