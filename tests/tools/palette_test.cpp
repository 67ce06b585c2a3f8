// The shell palette of the sample drive: the built file and the colours the
// shell draws with.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/file_io.h"
#include "tools/shell_palette.h"

namespace {

// One palette entry widened to int, so that sums and differences of components can be taken
// without wrapping. Sum serves the tests as a simple measure of brightness.
struct Entry {
  int r, g, b, fourth;
  int Sum() const { return r + g + b; }
  bool Grey() const { return r == g && g == b; }
};

class BuiltPalette : public ::testing::Test {
 protected:
  void SetUp() override { bytes = assets::ReadWholeFile(TARN_BUILT_DRIVE "/system/palette.pal"); }
  Entry At(int i) const {
    // Entry 29 occupies bytes 116 to 119. The cast keeps bytes above 127 from turning negative
    // where char is signed, and at() throws on a short file instead of reading past its end.
    const auto byte = [&](int k) { return static_cast<unsigned char>(bytes.at(4 * i + k)); };
    return {byte(0), byte(1), byte(2), byte(3)};
  }
  std::string bytes;
};

TEST_F(BuiltPalette, Is256EntriesOfSixBitComponentsAndAZeroByte) {
  // 256 entries of 4 bytes; asserted first so that At stays in range for the whole loop.
  ASSERT_EQ(bytes.size(), 1024u);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const Entry e = At(i);
    EXPECT_LE(e.r, 63);
    EXPECT_LE(e.g, 63);
    EXPECT_LE(e.b, 63);
    EXPECT_EQ(e.fourth, 0);
  }
}

TEST_F(BuiltPalette, ExactColoursOfTheShell) {
  struct Case {
    int index, r, g, b;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{15, 63, 63, 63}}) {
    SCOPED_TRACE("entry " + std::to_string(c.index));
    const Entry e = At(c.index);
    EXPECT_EQ(e.r, c.r);
    EXPECT_EQ(e.g, c.g);
    EXPECT_EQ(e.b, c.b);
  }
}

TEST_F(BuiltPalette, GreysOfTheBevelsRunFromDarkToLight) {
  // 20 (beos border) < 8 (bevel shadow) < 29 (window body) < 15 (highlight).
  for (int i : {8, 20, 29}) EXPECT_TRUE(At(i).Grey()) << "entry " << i;
  // The three comparisons chain, so together they fix the full order of the four entries. Strict
  // limits mean that no two of them may share a brightness.
  EXPECT_LT(At(20).Sum(), At(8).Sum());
  EXPECT_LT(At(8).Sum(), At(29).Sum());
  EXPECT_LT(At(29).Sum(), At(15).Sum());
  EXPECT_GE(At(29).r, 48) << "window bodies are a light grey";
  EXPECT_LE(At(20).r, 28) << "beos borders are a dark grey";
  // One component is enough here because both entries are checked to be grey above.
  EXPECT_GE(At(29).r - At(8).r, 16) << "the bevel shadow must show on the body";
}

TEST_F(BuiltPalette, HuesOfTheShell) {
  const Entry red = At(4), blue = At(68), fill = At(87), light = At(88), shadow = At(84);
  EXPECT_GE(red.r, 32);
  EXPECT_LE(red.g + red.b, 8);
  EXPECT_GE(blue.b, 28);
  EXPECT_LE(blue.b, 48) << "a dark blue";
  EXPECT_LE(blue.r + blue.g, 10);
  // Yellow means red and green both well above blue; the margins are in six-bit steps, where 63 is
  // full intensity.
  for (const Entry& yellow : {fill, light, shadow}) {
    EXPECT_GT(yellow.r, yellow.b + 20);
    EXPECT_GT(yellow.g, yellow.b + 12);
  }
  EXPECT_GT(light.Sum(), fill.Sum() + 8) << "the tab's light edge stands out from its fill";
  EXPECT_LT(shadow.Sum(), fill.Sum() - 20) << "the tab's shadow edge stands out from its fill";
}

TEST_F(BuiltPalette, TheDrivesDesktopAndMenuColoursAreWhatTheSettingsName) {
  const Entry desktop = At(assets::colour::kDesktop), menu = At(assets::colour::kMenu);
  EXPECT_FALSE(desktop.Grey());
  // The distance counts in either direction, so the desktop may be darker or lighter than the
  // window body at entry 29.
  EXPECT_GT(std::abs(desktop.Sum() - At(29).Sum()), 40) << "windows must stand out from the desktop";
  EXPECT_TRUE(menu.Grey());
  EXPECT_GE(menu.r, 44) << "the menu bar is light, its text black";
}

TEST(ShellPalette, FileCoderKeepsEveryEntry) {
  const assets::ShellPalette palette = assets::MakeShellPalette();
  const std::string bytes = assets::EncodeShellPalette(palette);
  ASSERT_EQ(bytes.size(), 1024u);
  const auto decoded = assets::DecodeShellPalette(bytes);
  // Decoding yields an optional, which must hold a palette before it is compared.
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, palette);
}

TEST(ShellPalette, DecoderRefusesWhatIsNoShellPalette) {
  const std::string good = assets::EncodeShellPalette(assets::MakeShellPalette());
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string high = good;
  // Byte 41 is the green of entry 10, and 64 is the first value beyond six bits.
  high[4 * 10 + 1] = 64;
  std::string fourth = good;
  // Byte 1023, the last of the file, so a check that stops before the final entry fails this case.
  fourth[4 * 255 + 3] = 1;
  // The short case drops exactly one entry, leaving 255 whole ones: a decoder that only asks for a
  // multiple of four bytes would wrongly take it. The long case has a single byte too many.
  const Case cases[] = {{"short", good.substr(0, 1020)},
                        {"long", good + '\0'},
                        {"component 64", high},
                        {"fourth byte 1", fourth}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(assets::DecodeShellPalette(c.bytes));
  }
}

TEST(ShellPalette, RampsGoFromDarkThroughTheFullColourToNearWhite) {
  const assets::ShellPalette palette = assets::MakeShellPalette();
  for (int hue = 0; hue < 14; ++hue) {
    SCOPED_TRACE("ramp " + std::to_string(hue));
    // Starting below zero lets shade 0 be pure black, whose sum is 0. From there each shade must
    // be strictly brighter than the one before, so a ramp with two equal neighbours fails.
    int previous = -1;
    for (int shade = 0; shade < 16; ++shade) {
      const assets::Rgb6 c = palette[assets::RampColour(static_cast<assets::Hue>(hue), shade)];
      const int sum = c.r + c.g + c.b;
      EXPECT_GT(sum, previous) << "shade " << shade;
      previous = sum;
    }
  }
}

}  // namespace
