// The PNG writer, read back with libpng, and screenshots of a test pattern in
// one mode of each kind. The screenshots go to $TARN_SCREENSHOT_DIR when it is
// set (to look at them), otherwise to a temporary folder.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/platform/video_fixture.h"

namespace {

namespace fs = std::filesystem;
using rarido::platform::Frame;
using rarido::platform::Rgb;
using video_testing::VideoRig;

// A PNG as libpng reads it, without transformations.
struct PngImage {
  // The colour type starts at -1 because 0 is a valid PNG type, greyscale.
  int width = 0, height = 0, colourType = -1, bitDepth = 0;
  std::vector<Rgb> palette;
  // Raw bytes of each row: one index per pixel in a paletted image, three bytes per pixel in RGB.
  std::vector<std::vector<uint8_t>> rows;
};

// Reads the whole image in one libpng call, then copies what the tests need into a PngImage before
// the libpng structures are freed. An unopenable or unreadable file becomes a runtime_error.
PngImage ReadPng(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, where setjmp then returns non-zero. The
  // structures and the file are released before the error is turned into an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    throw std::runtime_error("libpng cannot read " + path.string());
  }
  png_init_io(png, file);
  // The identity transform leaves palette indices as they are. Expanded to RGB, they could not be
  // compared with the indices of the frame.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  PngImage image;
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.colourType = png_get_color_type(png, info);
  image.bitDepth = png_get_bit_depth(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  // Without a palette chunk this returns zero, and the palette of the image stays empty. The
  // entries belong to libpng and are copied one by one.
  if (png_get_PLTE(png, info, &palette, &entries)) {
    for (int i = 0; i < entries; ++i)
      image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  }
  png_bytepp rows = png_get_rows(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // The row memory is freed together with the read structure below, so the rows have to be copied
  // first.
  for (int y = 0; y < image.height; ++y) image.rows.emplace_back(rows[y], rows[y] + rowBytes);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return image;
}

class PngFiles : public testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's folders.
  PngFiles() : folder(fs::temp_directory_path() / ("tarn-png-test-" + std::to_string(::getpid()))) {
    fs::create_directories(folder);
  }
  ~PngFiles() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(PngFiles, PalettedFramesKeepTheirIndicesAndTheWholePalette) {
  Frame frame;
  frame.width = 3;
  frame.height = 2;
  frame.paletted = true;
  // The indices include both ends of the range, and 128, whose palette entry the test never sets.
  frame.indices = {0, 1, 255, 7, 7, 128};
  frame.palette[1] = {10, 20, 30};
  frame.palette[7] = {1, 2, 3};
  frame.palette[255] = {255, 254, 253};
  WritePng(frame, folder / "paletted.png");
  const PngImage image = ReadPng(folder / "paletted.png");
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(image.bitDepth, 8);
  // The entries not set above are written too, so the file holds the full 256. This is an ASSERT
  // because the lines below index up to entry 255.
  ASSERT_EQ(image.palette.size(), 256u);
  EXPECT_EQ(image.palette[1], (Rgb{10, 20, 30}));
  EXPECT_EQ(image.palette[255], (Rgb{255, 254, 253}));
  EXPECT_EQ(image.rows[0], (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(image.rows[1], (std::vector<uint8_t>{7, 7, 128}));
}

TEST_F(PngFiles, DirectColourFramesAreRgb) {
  // The paletted flag is left alone, so this also relies on a new Frame being direct colour.
  Frame frame;
  frame.width = 2;
  frame.height = 1;
  // Two pixels of three bytes each. All six values differ, so swapped channels or pixels would
  // show.
  frame.rgb = {255, 0, 1, 2, 128, 254};
  WritePng(frame, folder / "rgb.png");
  const PngImage image = ReadPng(folder / "rgb.png");
  EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_RGB);
  EXPECT_TRUE(image.palette.empty());
  EXPECT_EQ(image.rows[0], (std::vector<uint8_t>{255, 0, 1, 2, 128, 254}));
}

TEST_F(PngFiles, BadFramesAndUnwritablePathsAreErrors) {
  Frame frame;
  // A new Frame has no usable size or pixels. The same object is then filled in step by step, so
  // that each call fails for a different reason.
  EXPECT_THROW(WritePng(frame, folder / "empty.png"), std::invalid_argument);
  frame.width = 2;
  frame.height = 2;
  // A 2 x 2 image needs 12 bytes of RGB.
  frame.rgb = {1, 2, 3};
  EXPECT_THROW(WritePng(frame, folder / "short.png"), std::invalid_argument);
  frame.paletted = true;
  // Now the frame is complete, with one index for each of its four pixels, so the error can only
  // come from the missing folder.
  frame.indices = {0, 0, 0, 0};
  EXPECT_THROW(WritePng(frame, folder / "no-such-folder" / "x.png"), std::runtime_error);
  // A frame that is refused must not leave a file behind.
  EXPECT_FALSE(fs::exists(folder / "empty.png"));
}

// Test patterns: something of every colour, lines, boxes and text.
void LabelScreen(VideoRig& rig, const std::string& text, uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i) rig.video.DrawCharacter(0, static_cast<int>(i), text[i], colour);
}

void PlanarPattern(VideoRig& rig) {
  rig.SetBiosMode(0x12);
  auto& screen = rig.video.Primitives();
  // Sixteen bars of 40 pixels fill the width exactly; the last covers columns 600 to 639.
  for (int c = 0; c < 16; ++c) screen.FilledBox(c * 40, 40, c * 40 + 39, 239, c);
  screen.Box(10, 260, 629, 469, 15, std::nullopt);
  screen.Box(20, 270, 619, 459, 14, 0xF0F0);
  for (int i = 0; i < 16; ++i)
    screen.Line(30, 280 + i * 11, 609, 449 - i * 11, i,
                i % 2 ? std::optional<uint16_t>(0xCCCC) : std::nullopt);
  LabelScreen(rig, "Mode 12h: 16 colours, lines, boxes", 15);
}

void Palette256Pattern(VideoRig& rig, uint16_t mode) {
  if (mode == 0x13) {
    rig.SetBiosMode(0x13);
  } else {
    // A failed ASSERT leaves only this helper, not the test that called it. It also requires the
    // helper to return void.
    ASSERT_TRUE(rig.SetVesaMode(mode));
  }
  const int width = rig.video.Width(), height = rig.video.Height();
  const int cell = std::min(width, height - 16) / 16;
  auto memory = rig.video.VideoMemory();
  // The cell in row r and column c gets the index 16 * r + c, so all 256 appear. The offset takes
  // one byte per pixel and rows that follow each other without a gap.
  for (int y = 0; y < 16 * cell; ++y) {
    for (int x = 0; x < 16 * cell; ++x)
      memory[static_cast<size_t>(y + 16) * width + x] = static_cast<uint8_t>((y / cell) * 16 + x / cell);
  }
  LabelScreen(rig, mode == 0x13 ? "Mode 13h: 256 colours" : "Mode 101h: 256 colours", 15);
}

void DirectPattern(VideoRig& rig) {
  ASSERT_TRUE(rig.SetVesaMode(0x111));
  auto memory = rig.video.VideoMemory();
  for (int y = 16; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The 464 lines below the label make four bands of 116, numbered 0 to 3.
      const int band = (y - 16) / 116;  // red, green, blue, grey
      // The level rises by one every 20 pixels, from 0 to 31.
      const int level = x * 32 / 640;
      const uint16_t r = band == 0 || band == 3 ? level : 0, b = band == 2 || band == 3 ? level : 0;
      // Green has six bits, so the five-bit level is doubled and ends at 62.
      const uint16_t g = band == 1 || band == 3 ? level * 2 : 0;
      const uint16_t value = static_cast<uint16_t>(r << 11 | g << 5 | b);
      // Two bytes per pixel, low byte first. At the right end of the grey band the value is FFDFh,
      // stored as DFh, FFh.
      memory[(static_cast<size_t>(y) * 640 + x) * 2] = static_cast<uint8_t>(value & 0xFF);
      memory[(static_cast<size_t>(y) * 640 + x) * 2 + 1] = static_cast<uint8_t>(value >> 8);
    }
  }
  LabelScreen(rig, "Mode 111h: 5-6-5 ramps", 15);
}

void TextPattern(VideoRig& rig) {
  rig.SetBiosMode(0x03);
  // Writes text cells straight into the emulated memory, the character at the even address and its
  // attribute after it. Row 12, column 40 is at B8000h + 2000.
  auto put = [&](int row, int column, const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
      rig.memory.Write8(0xB8000 + static_cast<uint32_t>(row * 80 + column + i) * 2,
                        static_cast<uint8_t>(text[i]));
      rig.memory.Write8(0xB8000 + static_cast<uint32_t>(row * 80 + column + i) * 2 + 1, attribute);
    }
  };
  put(0, 0, "Welcome to Tarn 2.0 ", 0x0F);
  for (int c = 0; c < 16; ++c)
    put(2 + c, 2, "Colour " + std::to_string(c) + " on black", static_cast<uint8_t>(c));
  // The background sits in bits 4 to 6. Stopping at 7 keeps bit 7 of the attribute clear: the last
  // value is 7Fh.
  for (int c = 0; c < 8; ++c)
    put(2 + c, 40, " background " + std::to_string(c) + " ", static_cast<uint8_t>(c << 4 | 15));
  put(12, 40, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 0x0E);
  put(13, 40, "\xBA \x01\x02\x03\x04 \xBA", 0x0E);
  put(14, 40, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC", 0x0E);
  // The literal is split because a hex escape takes every hex digit that follows, and the e would
  // become part of it.
  put(16, 40,
      "Gr\x81\xE1"
      "e: \x84\x94\x81 \xB0\xB1\xB2\xDB",
      0x0A);
  put(24, 0, "Grafik-Modus &H101 nicht verf\x81gbar!", 0x0C);
}

TEST(Screenshots, TestPatternsInEveryKindOfMode) {
  const char* chosen = std::getenv("TARN_SCREENSHOT_DIR");
  const fs::path folder =
      chosen ? fs::path(chosen) : fs::temp_directory_path() / ("tarn-patterns-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // A pattern with the size and the kind of image its mode has to give.
  struct Shot {
    const char* name;
    std::function<void(VideoRig&)> draw;
    int width, height;
    bool paletted;
  };
  const Shot shots[] = {
      {"mode12h.png", PlanarPattern, 640, 480, true},
      {"mode13h.png", [](VideoRig& rig) { Palette256Pattern(rig, 0x13); }, 320, 200, true},
      {"mode101h.png", [](VideoRig& rig) { Palette256Pattern(rig, 0x101); }, 640, 480, true},
      {"mode111h.png", DirectPattern, 640, 480, false},
      {"mode03h.png", TextPattern, 640, 400, true},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    // A new rig for each picture, so that no mode, palette or memory carries over from the one
    // before.
    VideoRig rig;
    shot.draw(rig);
    const Frame frame = rig.video.RenderVisiblePage();
    WritePng(frame, folder / shot.name);
    const PngImage image = ReadPng(folder / shot.name);
    EXPECT_EQ(image.width, shot.width);
    EXPECT_EQ(image.height, shot.height);
    EXPECT_EQ(image.colourType, shot.paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB);
    // Every pixel read back has the colour the renderer gave it.
    for (int y = 0; y < image.height; y += 7) {
      // The steps of 5 columns and 7 rows take a sample: 128 x 69 points of a 640 x 480 picture.
      for (int x = 0; x < image.width; x += 5) {
        const Rgb expected = frame.PixelColour(x, y);
        // A paletted row holds one index per pixel, and at() throws if the file has no such entry.
        // In an RGB row pixel x starts at byte 3 * x.
        const Rgb got = shot.paletted
                            ? image.palette.at(image.rows[y][x])
                            : Rgb{image.rows[y][3 * x], image.rows[y][3 * x + 1], image.rows[y][3 * x + 2]};
        ASSERT_EQ(got, expected) << x << ", " << y;
      }
    }
  }
  // A failed ASSERT in the loop returns before this line, so the pictures then stay in the
  // temporary folder.
  if (!chosen) fs::remove_all(folder);
}

}  // namespace
