// Pictures made by independent tools (tests/images/fixtures/make_fixtures.sh):
// every decoded pixel must show the colour the tool was given for it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

const std::string kFixtures = std::string(TARN_SOURCE_DIR) + "/tests/images/fixtures/";

std::string ReadFixture(const std::string& name) {
  std::ifstream in(kFixtures + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct SourceImage {
  int width = 0, height = 0;
  std::vector<Rgb8> pixels;
  Rgb8 At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// A binary PPM ("P6", maximum value 255) as the generator writes it.
SourceImage ReadPpm(const std::string& name) {
  std::istringstream in(ReadFixture(name));
  std::string magic;
  int maximum = 0;
  SourceImage image;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  for (int i = 0; i < image.width * image.height; ++i) {
    int r = in.get(), g = in.get(), b = in.get();
    image.pixels.push_back({r, g, b});
  }
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(maximum, 255);
  return image;
}

struct ToolCase {
  const char* picture;
  const char* source;
  int16_t mode;
};

TEST(ToolFixtures, PalettedPicturesShowTheSourceColours) {
  const ToolCase cases[] = {
      {"two_13x7.gif", "two_13x7.ppm", kVesa640x480x8},
      {"sixteen_21x11_interlaced.gif", "sixteen_21x11.ppm", kVesa640x480x8},
      {"all256_32x24.gif", "all256_32x24.ppm", kVesa640x480x8},
      {"all256_32x24_interlaced.gif", "all256_32x24.ppm", kVesa640x480x8},
      {"two_33x5.bmp", "two_33x5.ppm", kVesa640x480x8},
      {"sixteen_9x6.bmp", "sixteen_9x6.ppm", kVesa640x480x8},
      {"all256_19x14.bmp", "all256_19x14.ppm", kVesa640x480x8},
      {"all256_22x13.pcx", "all256_22x13.ppm", kVesa640x480x8},
      {"all256_22x13_magick.pcx", "all256_22x13.ppm", kVesa640x480x8},
      {"all256_19x14_magick.bmp", "all256_19x14.ppm", kVesa640x480x8},
      {"all256_22x13.pcx", "all256_22x13.ppm", kMode320x200x8},
      {"sixteen_9x6.bmp", "sixteen_9x6.ppm", kMode640x480x4},
      {"sixteen_21x11_interlaced.gif", "sixteen_21x11.ppm", kMode640x480x4},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " in mode " + std::to_string(c.mode));
    ImagesLibrary t(c.mode);
    SourceImage source = ReadPpm(c.source);
    t.LoadBytes(std::string("PIC.") + std::string(c.picture).substr(std::string(c.picture).size() - 3),
                ReadFixture(c.picture), 3, 4);
    int mismatches = 0;
    for (int y = 0; y < source.height; ++y) {
      for (int x = 0; x < source.width; ++x) {
        int16_t index = t.Pixel(3 + x, 4 + y);
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 255);
        Rgb8 expected = source.At(x, y);
        Rgb8 dac = t.Dac(index);
        if (t.Palette(index) != expected ||
            dac != Rgb8{expected.red / 4, expected.green / 4, expected.blue / 4}) {
          if (++mismatches <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") index " << index;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(ToolFixtures, TrueColourBitmapOnASixteenBitScreen) {
  ImagesLibrary t(kVesa640x480x16);
  SourceImage source = ReadPpm("true_10x7.ppm");
  t.LoadBytes("PIC.BMP", ReadFixture("true_10x7.bmp"), 3, 4);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      Rgb8 c = source.At(x, y);
      int16_t expected = 0;
      rarido::RgbToColour16(t.lib, static_cast<int16_t>(c.red), static_cast<int16_t>(c.green),
                            static_cast<int16_t>(c.blue), expected);
      EXPECT_EQ(t.Pixel(3 + x, 4 + y), expected) << "pixel (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
}  // namespace images_tests
