// The GIF87a writer, read back with the tests' own decoder: header fields,
// colour table and the LZW raster in the cases that stress the code table.

#include "tools/gif_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "tests/tools/gif_test_decoder.h"

namespace {

// Builds the image row by row, calling value exactly once per pixel with y in the outer loop. That
// fixed order matters to callers whose function draws from a random generator, as each call
// advances it.
assets::IndexedImage Pattern(int width, int height, const std::function<int(int x, int y)>& value) {
  assets::IndexedImage image(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(value(x, y));
  return image;
}

struct Case {
  const char* name;
  assets::IndexedImage image;
};

std::vector<Case> Cases() {
  // The fixed seed gives the same noise on every run. Both noise cases share this generator by
  // reference, so changing the size of the first also changes the pixels of the second.
  std::mt19937 random(12345);
  std::vector<Case> cases;
  cases.push_back({"one pixel", Pattern(1, 1, [](int, int) { return 200; })});
  cases.push_back({"one colour, long runs", Pattern(498, 140, [](int, int) { return 29; })});
  // y * 16 + x runs from 0 to 255, so no string ever repeats and each index has to survive as a
  // literal.
  cases.push_back({"every index once", Pattern(16, 16, [](int x, int y) { return y * 16 + x; })});
  cases.push_back({"two colours", Pattern(7, 5, [](int x, int y) { return (x + y) % 2 ? 255 : 0; })});
  // Noise fills the code table many times over: clear codes at 4096 entries.
  cases.push_back({"noise, table refills",
                   Pattern(300, 300, [&](int, int) { return static_cast<int>(random() % 256); })});
  cases.push_back(
      {"few colours noise", Pattern(200, 120, [&](int, int) { return static_cast<int>(random() % 3); })});
  // Each value lasts up to three pixels and each row starts one higher, so strings recur at
  // shifting positions. The largest value is 254 / 3 + 63 = 147.
  cases.push_back({"gradient rows", Pattern(255, 64, [](int x, int y) { return (x / 3 + y) % 256; })});
  // Repeats of a growing run make the code just being defined appear.
  cases.push_back({"string being defined", Pattern(1000, 1, [](int, int) { return 7; })});
  return cases;
}

TEST(GifWriter, DecodesBackToThePixelsWritten) {
  const assets::ShellPalette palette = assets::MakeShellPalette();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string bytes = assets::EncodeGif87a(c.image, palette);
    const auto gif = tools_test::DecodeGif(bytes);
    // Stops before the dereferences below when the decoder has refused the file.
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, c.image.width);
    EXPECT_EQ(gif->height, c.image.height);
    EXPECT_TRUE(gif->endCodeSeen);
    EXPECT_TRUE(gif->trailerSeen);
    // Vector equality also checks the length, which catches a raster that ends early: the decoder
    // itself accepts too few pixels.
    EXPECT_EQ(gif->pixels, c.image.pixels);
  }
}

TEST(GifWriter, HeaderIsPlainGif87aWithThePaletteTimesFour) {
  assets::ShellPalette palette = assets::MakeShellPalette();
  // 63 * 4 = 252 still fits a byte, and unequal components in the first and last entry reveal
  // swapped channels or a table shifted by one.
  palette[0] = {63, 0, 1};  // poison values at both ends
  palette[255] = {1, 62, 63};
  const std::string bytes = assets::EncodeGif87a(Pattern(3, 2, [](int x, int) { return x; }), palette);
  const auto gif = tools_test::DecodeGif(bytes);
  ASSERT_TRUE(gif);
  EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
  EXPECT_EQ(gif->screenWidth, 3);
  EXPECT_EQ(gif->screenHeight, 2);
  EXPECT_EQ(gif->colourBits, 8);
  EXPECT_EQ(gif->aspect, 0);
  EXPECT_FALSE(gif->localTable);
  EXPECT_FALSE(gif->interlaced);
  EXPECT_EQ(gif->left, 0);
  EXPECT_EQ(gif->top, 0);
  // 256 entries of 3 bytes; the size must hold before the loop indexes the table.
  ASSERT_EQ(gif->globalTable.size(), 768u);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(gif->globalTable[3 * i], palette[i].r * 4);
    EXPECT_EQ(gif->globalTable[3 * i + 1], palette[i].g * 4);
    EXPECT_EQ(gif->globalTable[3 * i + 2], palette[i].b * 4);
  }
  // No extension block: the image descriptor follows the table directly.
  EXPECT_EQ(bytes[13 + 768], ',');
  // The trailer has to be the very last byte, which the decoder's trailerSeen does not prove, as
  // it ignores anything after it.
  EXPECT_EQ(bytes.back(), ';');
}

TEST(GifWriter, RefusesPicturesWithoutPixels) {
  const assets::ShellPalette palette = assets::MakeShellPalette();
  EXPECT_THROW(assets::EncodeGif87a(assets::IndexedImage(0, 5, 0), palette), std::invalid_argument);
  EXPECT_THROW(assets::EncodeGif87a(assets::IndexedImage(5, 0, 0), palette), std::invalid_argument);
  // This one does have pixels, but 70000 exceeds 65535, the largest width a 16-bit field can hold.
  EXPECT_THROW(assets::EncodeGif87a(assets::IndexedImage(70000, 1, 0), palette), std::invalid_argument);
}

}  // namespace
