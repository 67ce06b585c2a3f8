// Pictures made by independent tools (fixtures/make_fixtures.sh and
// tool_pictures/, from make_tool_pictures.sh): every decoded pixel must show the
// colour the tool was given for it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

// The slash at the end matters, because ReadFixture joins folder and name without adding one.
const std::string kFixtures = std::string(TARN_SOURCE_DIR) + "/tests/images/fixtures/";
// Taken as the build gives it, so the macro's value has to end with a slash as kFixtures does.
const std::string kToolPictures = TARN_TOOL_PICTURES;

// A file that cannot be opened records a failure but does not stop the test, and the result is an
// empty string. ReadPpm then makes an image of size 0 by 0 from it, so the pixel loops have
// nothing to compare and the failure recorded here is what shows the fault. Binary mode keeps the
// bytes as they are.
std::string ReadFixture(const std::string& folder, const std::string& name) {
  std::ifstream in(folder + name, std::ios::binary);
  EXPECT_TRUE(in) << folder + name;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Pixels lie row by row from the top, three channels each. At does not check its arguments: with a
// width of 13, At(2, 1) is element 15, while At(13, 0) would quietly give the first pixel of the
// next row.
struct SourceImage {
  int width = 0, height = 0;
  std::vector<Rgb8> pixels;
  Rgb8 At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// A binary PPM ("P6", maximum value 255) as the generator writes it.
SourceImage ReadPpm(const std::string& folder, const std::string& name) {
  std::istringstream in(ReadFixture(folder, name));
  std::string magic;
  int maximum = 0;
  SourceImage image;
  in >> magic >> image.width >> image.height >> maximum;
  // Takes exactly the one whitespace byte that ends the header. Skipping whitespace with >>
  // instead would also swallow first pixel bytes that happen to be 0x0A or 0x20.
  in.get();
  for (int i = 0; i < image.width * image.height; ++i) {
    // The three declarations run from left to right, so the channels take the bytes in file order.
    // Past the end of a short file get() gives -1, which becomes the channel's value.
    int r = in.get(), g = in.get(), b = in.get();
    image.pixels.push_back({r, g, b});
  }
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(maximum, 255);
  return image;
}

// Both names are looked up in the folder given to WrongPixels; several pictures may share one
// source.
struct ToolCase {
  const char* picture;
  const char* source;
  int16_t mode;
};

// Loads the picture at (3, 4) and counts the pixels whose colour is not the
// source's: on paletted screens through the palette entry the pixel shows
// (copy and DAC), on 16-bit screens as the packed colour.
int WrongPixels(const std::string& folder, const ToolCase& c) {
  ImagesLibrary t(c.mode);
  t.FillScreen(0);
  SourceImage source = ReadPpm(folder, c.source);
  std::string name(c.picture);
  // The picture is stored under a fixed name with its own extension: "two_13x7.gif" becomes
  // "PIC.gif". Names need at least three characters, or substr throws. The unequal offsets 3 and 4
  // let a loader that swaps or ignores the position show up.
  t.LoadBytes("PIC." + name.substr(name.size() - 3), ReadFixture(folder, c.picture), 3, 4);
  int wrong = 0;
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      int16_t shown = t.Pixel(3 + x, 4 + y);
      Rgb8 expected = source.At(x, y);
      bool right = false;
      // The expected colour goes through the library's own packing, so this branch checks the
      // decoded channels and not the packing itself. Both sides are int16_t, so a packed colour
      // with its top bit set is negative on both and still compares equal.
      if (t.lib.gs.bitsPerPixel == 16) {
        int16_t packed = 0;
        rarido::RgbToColour16(t.lib, static_cast<int16_t>(expected.red), static_cast<int16_t>(expected.green),
                              static_cast<int16_t>(expected.blue), packed);
        right = shown == packed;
      } else if (shown >= 0 && shown <= 255) {
        // The colours are compared and not the index, so a loader may number its entries
        // differently from the tool. The DAC holds six bits a channel, hence the division: 255
        // becomes 63 and 130 becomes 32.
        right = t.Palette(shown) == expected &&
                t.Dac(shown) == Rgb8{expected.red / 4, expected.green / 4, expected.blue / 4};
      }
      // The count goes up for each wrong pixel, but only the first three are described. Ten wrong
      // pixels give three messages and a result of 10.
      if (!right && ++wrong <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << shown;
    }
  }
  return wrong;
}

// The interlaced and the plain GIF of one picture are held against the same source, so rows put in
// the wrong order fail. Some pictures come again in other modes, which sends the same file through
// a different kind of screen.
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
    // The messages from WrongPixels give only coordinates, so the trace has to name the picture
    // and the mode. A failed case does not stop those after it.
    SCOPED_TRACE(std::string(c.picture) + " in mode " + std::to_string(c.mode));
    EXPECT_EQ(WrongPixels(kFixtures, c), 0);
  }
}

TEST(ToolFixtures, TrueColourBitmapOnASixteenBitScreen) {
  ImagesLibrary t(kVesa640x480x16);
  SourceImage source = ReadPpm(kFixtures, "true_10x7.ppm");
  t.LoadBytes("PIC.BMP", ReadFixture(kFixtures, "true_10x7.bmp"), 3, 4);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      Rgb8 c = source.At(x, y);
      int16_t expected = 0;
      // Packing loses low bits, so the source colour is packed the same way before it is compared.
      rarido::RgbToColour16(t.lib, static_cast<int16_t>(c.red), static_cast<int16_t>(c.green),
                            static_cast<int16_t>(c.blue), expected);
      EXPECT_EQ(t.Pixel(3 + x, 4 + y), expected) << "pixel (" << x << ", " << y << ")";
    }
  }
}

// Bitmaps as the tools write them by default and on request: header sizes
// 12, 40 and 124, colour tables of 2^depth entries or fewer, run-length rows,
// top-down rows; and PCX files with an odd bytes-per-line field.
TEST(ToolFixtures, BuiltPicturesShowTheSourceColours) {
  // One source serves many writers and encodings, so a failure in a single row points to that
  // file's header or row format and not to the colours. The sources with 12 and 200 colours do not
  // fill a table of 16 or 256 entries.
  const ToolCase cases[] = {
      {"magick3_c2_None.bmp", "c2.ppm", kVesa640x480x8},
      {"magick3_c2_RLE.bmp", "c2.ppm", kVesa640x480x8},
      {"magick3_c12_None.bmp", "c12.ppm", kVesa640x480x8},
      {"magick3_c12_RLE.bmp", "c12.ppm", kVesa640x480x8},
      {"magick3_c16_None.bmp", "c16.ppm", kVesa640x480x8},
      {"magick3_c16_RLE.bmp", "c16.ppm", kVesa640x480x8},
      {"magick3_c200_None.bmp", "c200.ppm", kVesa640x480x8},
      {"magick3_c200_RLE.bmp", "c200.ppm", kVesa640x480x8},
      {"magick3_c256_None.bmp", "c256.ppm", kVesa640x480x8},
      {"magick3_c256_RLE.bmp", "c256.ppm", kVesa640x480x8},
      {"magick_c2_None.bmp", "c2.ppm", kVesa640x480x8},
      {"magick_c2_RLE.bmp", "c2.ppm", kVesa640x480x8},
      {"magick_c12_None.bmp", "c12.ppm", kVesa640x480x8},
      {"magick_c12_RLE.bmp", "c12.ppm", kVesa640x480x8},
      {"magick_c16_None.bmp", "c16.ppm", kVesa640x480x8},
      {"magick_c16_RLE.bmp", "c16.ppm", kVesa640x480x8},
      {"magick_c200_None.bmp", "c200.ppm", kVesa640x480x8},
      {"magick_c200_RLE.bmp", "c200.ppm", kVesa640x480x8},
      {"magick_c256_None.bmp", "c256.ppm", kVesa640x480x8},
      {"magick_c256_RLE.bmp", "c256.ppm", kVesa640x480x8},
      {"magick2_c16.bmp", "c16.ppm", kVesa640x480x8},
      {"magick2_c256.bmp", "c256.ppm", kVesa640x480x8},
      {"netpbm_c2.bmp", "c2.ppm", kVesa640x480x8},
      {"netpbm_c12.bmp", "c12.ppm", kVesa640x480x8},
      {"netpbm_c200.bmp", "c200.ppm", kVesa640x480x8},
      {"netpbm_os2_c16.bmp", "c16.ppm", kVesa640x480x8},
      {"netpbm_os2_c256.bmp", "c256.ppm", kVesa640x480x8},
      {"topdown_c16.bmp", "c16.ppm", kVesa640x480x8},
      {"topdown_c256.bmp", "c256.ppm", kVesa640x480x8},
      {"used12_c12.bmp", "c12.ppm", kVesa640x480x8},
      {"magick_c16_None.bmp", "c16.ppm", kMode640x480x4},
      {"used12_c12.bmp", "c12.ppm", kMode640x480x4},
      {"magick_c256_RLE.bmp", "c256.ppm", kMode320x200x8},
      {"magick3_true.bmp", "true.ppm", kVesa640x480x16},
      {"magick_true.bmp", "true.ppm", kVesa640x480x16},
      {"netpbm_true.bmp", "true.ppm", kVesa640x480x16},
      {"topdown_true.bmp", "true.ppm", kVesa640x480x16},
      {"netpbm_c200.pcx", "c200.ppm", kVesa640x480x8},
      {"magick_c200.pcx", "c200.ppm", kVesa640x480x8},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " in mode " + std::to_string(c.mode));
    EXPECT_EQ(WrongPixels(kToolPictures, c), 0);
  }
}

// Three-plane PCX files, what both makers write for true colour, are refused.
TEST(ToolFixtures, ThreePlanePcxFilesDrawNothing) {
  for (const char* picture : {"netpbm_true.pcx", "magick_true.pcx"}) {
    SCOPED_TRACE(picture);
    ImagesLibrary t(kVesa640x480x8);
    // A background other than 0 makes black drawing and a cleared screen visible too.
    t.FillScreen(0xAA);
    std::vector<Rgb8> before;
    // The palette is copied before the load, as a refused file must leave the colours alone as
    // well as the pixels.
    for (int i = 0; i < 256; ++i) before.push_back(t.Palette(i));
    t.LoadBytes("PIC.PCX", ReadFixture(kToolPictures, picture));
    std::vector<Rgb8> after;
    for (int i = 0; i < 256; ++i) after.push_back(t.Palette(i));
    EXPECT_EQ(after, before);
    // All 307200 pixels are compared, so a stray one is found wherever it lands.
    EXPECT_EQ(t.Screen(), std::vector<int16_t>(640 * 480, 0xAA));
  }
}

}  // namespace
}  // namespace images_tests
