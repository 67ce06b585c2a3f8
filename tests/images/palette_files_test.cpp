// Palette files of 768 DAC values.

#include <gtest/gtest.h>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

// Builds 256 red, green, blue triples. The modulo keeps each value in the DAC's six-bit range, so
// a load and save can return it unchanged; seed 13 starts 11, 24, 37.
std::string DacValues(int seed) {
  std::string out;
  for (int i = 0; i < 768; ++i) out.push_back(static_cast<char>((i * seed + 11) % 64));
  return out;
}

TEST(PaletteFiles, LoadSetsDacAndPaletteAndSaveGivesTheSameBytes) {
  ImagesLibrary t(kVesa640x480x8);
  std::string values = DacValues(13);
  t.Write("IN.PAL", values);
  rarido::LoadPaletteFile(t.lib, "IN.PAL");
  // Entry 255 takes bytes 765 to 767, so a load that stops early shows up here.
  for (int i : {0, 1, 100, 255}) {
    SCOPED_TRACE(i);
    Rgb8 expected{values[3 * i], values[3 * i + 1], values[3 * i + 2]};
    EXPECT_EQ(t.Dac(i), expected);
    // The library's palette holds four times the DAC value, 11 becoming 44, and saving divides it
    // back without loss.
    EXPECT_EQ(t.Palette(i), (Rgb8{expected.red * 4, expected.green * 4, expected.blue * 4}));
  }
  rarido::SavePaletteFile(t.lib, "OUT.PAL");
  EXPECT_EQ(t.Read("OUT.PAL"), values);
}

TEST(PaletteFiles, WorkWithoutAGraphicsMode) {
  ImagesLibrary t;
  t.Write("IN.PAL", DacValues(5));
  rarido::LoadPaletteFile(t.lib, "IN.PAL");
  // Entry 7 starts at byte 21, giving 52, 57, 62.
  EXPECT_EQ(t.Dac(7), (Rgb8{(21 * 5 + 11) % 64, (22 * 5 + 11) % 64, (23 * 5 + 11) % 64}));
  rarido::SavePaletteFile(t.lib, "OUT.PAL");
  EXPECT_EQ(t.Read("OUT.PAL"), DacValues(5));
}

TEST(PaletteFiles, SavingRightAfterAModeChangeWritesTheDacValues) {
  ImagesLibrary t(kVesa640x480x8);
  rarido::SavePaletteFile(t.lib, "OUT.PAL");
  std::string file = t.Read("OUT.PAL");
  // Must stop the test on a wrong size, since the loop below indexes up to byte 767.
  ASSERT_EQ(file.size(), 768u);
  for (int i = 0; i < 256; ++i) {
    Rgb8 dac = t.Dac(i);
    ASSERT_EQ((Rgb8{file[3 * i], file[3 * i + 1], file[3 * i + 2]}), dac) << i;
  }
}

TEST(PaletteFiles, SavingAfterAPictureWritesItsColoursDividedByFour) {
  ImagesLibrary t(kVesa640x480x8);
  t.LoadBytes("P.BMP", BmpFile(1, 1, 1, {{255, 254, 3}, {7, 8, 9}}, Bytes({0, 0, 0, 0})));
  rarido::SavePaletteFile(t.lib, "OUT.PAL");
  // The division drops the remainder: 255 and 254 both give 63, 3 gives 0, and 7, 8, 9 give 1, 2,
  // 2.
  EXPECT_EQ(t.Read("OUT.PAL").substr(0, 6), Bytes({63, 63, 0, 1, 2, 2}));
}

TEST(PaletteFiles, SavingOverALongerFileKeepsItsTail) {
  ImagesLibrary t(kVesa640x480x8);
  // 0x5A is 90, above the six-bit maximum of 63, so old bytes can't pass for saved DAC values.
  std::string old = Repeat(0x5A, 1000);
  t.Write("OUT.PAL", old);
  rarido::SavePaletteFile(t.lib, "OUT.PAL");
  std::string file = t.Read("OUT.PAL");
  ASSERT_EQ(file.size(), 1000u);
  EXPECT_EQ(file.substr(768), old.substr(768));
  EXPECT_NE(file.substr(0, 768), old.substr(0, 768));
}

TEST(PaletteFiles, MissingShortAndOutOfRangeFiles) {
  ImagesLibrary t(kVesa640x480x8);
  Rgb8 before = t.Dac(1);
  rarido::LoadPaletteFile(t.lib, "NONE.PAL");
  // Trying to load a missing file must not create it.
  EXPECT_FALSE(t.Exists("NONE.PAL"));
  EXPECT_EQ(t.Dac(1), before);

  // Five bytes: entry 0 is whole, entry 1 is not and stays.
  t.Write("SHORT.PAL", Bytes({1, 2, 3, 4, 5}));
  rarido::LoadPaletteFile(t.lib, "SHORT.PAL");
  EXPECT_EQ(t.Dac(0), (Rgb8{1, 2, 3}));
  EXPECT_EQ(t.Dac(1), before);

  // Values above 63 are taken modulo 64, as the DAC keeps six bits.
  t.Write("HIGH.PAL", Bytes({64, 65, 255}));
  rarido::LoadPaletteFile(t.lib, "HIGH.PAL");
  EXPECT_EQ(t.Dac(0), (Rgb8{0, 1, 63}));
  // The palette is built from the reduced values: 65 becomes 1, then 4, and 255 becomes 63, then
  // 252.
  EXPECT_EQ(t.Palette(0), (Rgb8{0, 4, 252}));
}

}  // namespace
}  // namespace images_tests
