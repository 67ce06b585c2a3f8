// ZRP pictures: the run-length and the text variant, and ZrpCharValue.

#include <gtest/gtest.h>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

// None of the pixel values expected from a decoded row equals this one, so finding it on the
// screen proves that the reader drew nothing there.
constexpr int16_t kPoison = 0xAA;

// Taking int lets the tests write values such as 0xC8 without casts; the copy turns them into the
// 16-bit type the screen rows are compared in.
std::vector<int16_t> Values(std::initializer_list<int> values) {
  return std::vector<int16_t>(values.begin(), values.end());
}

TEST(ZrpCharValue, MapsTheAlphabet) {
  struct Case {
    std::string character;
    int16_t value;
  };
  // The digits 1 to 9 have values of their own but "0" does not: it gives 65, like other
  // characters outside the alphabet, the empty string and strings of more than one character.
  const Case cases[] = {{"A", 0},  {"Z", 25}, {"a", 26}, {"z", 51}, {"1", 52}, {"9", 60}, {":", 61},
                        {";", 62}, {"@", 63}, {".", 64}, {"0", 65}, {"<", 65}, {"", 65},  {"AB", 65}};
  for (const Case& c : cases)
    EXPECT_EQ(rarido::ZrpCharValue(c.character), c.value) << '"' << c.character << '"';
}

// A text-variant file: type 02h, palette characters, 08h, then the rows.
std::string TextZrp(const std::string& palette, const std::string& rows) {
  // The 08h after the palette ends it. Each row brings its own 08h, so nothing is appended after
  // rows and a case can leave the last terminator out.
  return "\x02" + palette + "\x08" + rows;
}

// Only as many pixels are compared as a screen row lists. A kPoison at the end therefore pins
// where the decoded row stops; without it the row may go on.
struct TextCase {
  const char* name;
  std::string rows;
  std::vector<std::vector<int16_t>> screenRows;  // the first pixels of screen rows 0, 1, ...
};

TEST(ZrpText, RowsDecodeAsTheFormatSays) {
  // Plain characters are moved by 80h, modulo 256: 90h gives 10h and "A" (41h) gives C1h. In the
  // first case 23h takes two digits and a character, so "05" and 85h give five pixels of colour 5.
  // After a block character such as 03h the next character is taken unchanged: C8h stays C8h
  // instead of becoming 48h.
  const TextCase cases[] = {
      {"repeat token", "\x23\x30\x35\x85\x90\x08", {Values({5, 5, 5, 5, 5, 0x10, kPoison})}},
      {"block character", "\x03\xC8\x08\xC8\x08", {Values({0xC8, kPoison}), Values({0x48, kPoison})}},
      {"characters below 80h", "A1\x08", {Values({0xC1, 0xB1, kPoison})}},
      {"empty row repeats the previous one",
       "\x81\x82\x08\x08\x83\x08",
       {Values({1, 2, kPoison}), Values({1, 2, kPoison}), Values({3, kPoison})}},
      {"rows on the next lines", "\x81\x08\r\n\x82\x08\r\n\x83\x08", {Values({1}), Values({2}), Values({3})}},
      {"text after the last terminator of a line is no row",
       "\x81\x08\x99\x99\r\n\x82\x08",
       {Values({1, kPoison}), Values({2, kPoison})}},
      {"a file without a final terminator", "\x81\x08\x82\x83", {Values({1, kPoison}), Values({kPoison})}},
      {"a token carries over to the next row",
       "\x81\x23\x08\x30\x33\x84\x08",
       {Values({1, kPoison}), Values({4, 4, 4, kPoison})}},
      {"a block character carries over to the next row",
       "\x81\x04\x08\xC5\x08",
       {Values({1, kPoison}), Values({0xC5, kPoison})}},
      {"a digit that is not a digit counts as 0",
       "\x24X\x32\x81\x08",
       {Values({1, 1, 1, 1, 1, 1, 1, 1, 1, 1})}},
      {"a block character before a character below 80h gives that character",
       "\x05\x41\x08",
       {Values({0x41, kPoison})}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    t.LoadBytes("P.ZRP", TextZrp("ABC", c.rows), 10, 20);
    for (size_t r = 0; r < c.screenRows.size(); ++r) {
      // Text rows start at the load position itself, so file row r lands on screen row 20 + r.
      EXPECT_EQ(t.Row(10, 20 + static_cast<int>(r), static_cast<int>(c.screenRows[r].size())),
                c.screenRows[r])
          << "row " << r;
    }
  }
}

TEST(ZrpText, PaletteSetsAllButTheLastCompleteTriple) {
  struct Case {
    const char* name;
    std::string palette;
    // A triple is set only if at least one more palette character follows it. Six characters thus
    // set entry 0 alone, while eight set entries 0 and 1. The 900 characters of the longest case
    // are cut off at the last entry, 255.
    int lastSet;  // -1: none
  };
  std::string full;
  for (int k = 0; k < 256; ++k) full += std::string("ABC").substr(0, 3);
  std::string long_;
  for (int k = 0; k < 300; ++k) long_ += "abc";
  const Case cases[] = {{"256 triples", full, 254},
                        {"300 triples", long_, 255},
                        {"two triples", "ABCDEF", 0},
                        {"one triple", "ABC", -1},
                        {"two and a half", "ABCDEFGH", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    std::vector<Rgb8> before;
    // Entries beyond lastSet must keep the colours the mode switch gave them, so these are
    // recorded before the load.
    for (int i = 0; i < 256; ++i) before.push_back(t.Dac(i));
    t.LoadBytes("P.ZRP", TextZrp(c.palette, "\x81\x08"));
    for (int i = 0; i < 256; ++i) {
      if (i <= c.lastSet) {
        // ZrpCharValue, checked by its own test, supplies the 6-bit DAC values. The palette holds
        // them times 4: "B" is 1 in the DAC and 4 in the palette.
        Rgb8 expected{rarido::ZrpCharValue(c.palette.substr(3 * i, 1)),
                      rarido::ZrpCharValue(c.palette.substr(3 * i + 1, 1)),
                      rarido::ZrpCharValue(c.palette.substr(3 * i + 2, 1))};
        ASSERT_EQ(t.Dac(i), expected) << i;
        ASSERT_EQ(t.Palette(i), (Rgb8{expected.red * 4, expected.green * 4, expected.blue * 4})) << i;
      } else {
        ASSERT_EQ(t.Dac(i), before[static_cast<size_t>(i)]) << i;
      }
    }
  }
}

TEST(ZrpText, PaletteCharactersOutsideTheAlphabetAndMissingTerminator) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // "." is 64 and "!" is 65: taken modulo 64.
  t.LoadBytes("P.ZRP", TextZrp(".!@ABC", "\x81\x08"));
  // "@" is 63 and stays as it is. The second triple, ABC, has nothing after it and only lets the
  // first one take effect.
  EXPECT_EQ(t.Dac(0), (Rgb8{0, 1, 63}));
  Rgb8 before = t.Dac(5);
  // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
  // letters A to F would become part of it. No 08h ends the palette on this line.
  t.LoadBytes("Q.ZRP",
              "\x02"
              "ABCDEFGHIJKL\r\n\x81\x08",
              0, 30);
  // Had the unterminated line been used as a palette, entry 0 would now be 0, 1, 2.
  EXPECT_EQ(t.Dac(0), (Rgb8{0, 1, 63}));
  EXPECT_EQ(t.Dac(5), before);
  EXPECT_EQ(t.Pixel(0, 30), kPoison);
}

// A run-length file: type 01h, L, R, T, K, P, the palette, then tokens.
std::string RunZrp(int l, int r, int top, int threshold, const std::string& palette,
                   const std::string& tokens) {
  // The sixth byte is the number of triples less one: six palette bytes are two triples, stored as
  // 1.
  return Bytes({1, l, r, top, threshold, static_cast<int>(palette.size() / 3) - 1}) + palette + tokens;
}

TEST(ZrpRuns, RunsAndSinglePixelsFillRowsOf319MinusR) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // R = 255: rows of 64 pixels, complete once they hold 65. T = 2: the first
  // row is drawn at y + 3.
  std::string first = Bytes({0x05, 0x03, 0x20}) + Repeat(0x30, 61);
  std::string second = Repeat(0x40, 65);
  t.LoadBytes("P.ZRP", RunZrp(0, 255, 2, 0x10, Bytes({63, 0, 0, 1, 2, 3}), first + second), 10, 20);
  // 05h lies below the threshold 10h and starts a run, with the count in the next byte: three
  // pixels of colour 5. 20h and 30h lie above it and stand for themselves.
  EXPECT_EQ(t.Row(10, 23, 5), Values({5, 5, 5, 0x20, 0x30}));
  // 3 + 1 + 61 tokens' pixels make 65, but only 64 are drawn, from x = 10 to 73. The pixel at 74
  // is untouched.
  EXPECT_EQ(t.Row(72, 23, 3), Values({0x30, 0x30, kPoison}));
  EXPECT_EQ(t.Row(72, 24, 3), Values({0x40, 0x40, kPoison}));
  EXPECT_EQ(t.Dac(0), (Rgb8{63, 0, 0}));
  EXPECT_EQ(t.Palette(1), (Rgb8{4, 8, 12}));
}

TEST(ZrpRuns, CarryBackRereadsTheLastTokenForTheNextRow) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // L = 2, R = 255: a row of more than 64 pixels is carried back over its
  // last token, here the run that completed it.
  std::string tokens = Repeat(0x30, 60) + Bytes({0x07, 10}) + Repeat(0x31, 200);
  t.LoadBytes("P.ZRP", RunZrp(2, 255, 0, 0x10, Bytes({0, 0, 0}), tokens), 0, 0);
  // The row collects 60 + 10 = 70 pixels and 64 are drawn, so only four pixels of the run fit
  // before the edge.
  EXPECT_EQ(t.Row(59, 1, 6), Values({0x30, 7, 7, 7, 7, kPoison}));
  EXPECT_EQ(t.Row(0, 2, 11), Values({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0x31}));  // the run read again
}

TEST(ZrpRuns, DamagedFilesStopWithoutLooping) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // In the palette case the count byte 5 promises six triples, 18 bytes, but three bytes follow.
  // The header case has three of the six header bytes.
  const Case cases[] = {
      {"ends inside a run token", RunZrp(0, 0, 0, 0x10, Bytes({0, 0, 0}), Bytes({0x31, 0x05}))},
      {"ends inside the palette", Bytes({1, 0, 0, 0, 0x10, 5, 1, 2, 3})},
      {"ends inside the header", Bytes({1, 0, 0})},
      {"carry-back with no progress",
       RunZrp(255, 200, 0, 0x10, Bytes({0, 0, 0}), Bytes({0x05, 0xFF, 0x05, 0xFF}))},
      {"runs of length 0 only", RunZrp(0, 0, 0, 0x10, Bytes({0, 0, 0}), std::string(3000, '\x05'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    // No pixels are compared: the test passes once each load returns, and an endless loop would
    // show as a hang.
    t.LoadBytes("P.ZRP", c.bytes);
  }
}

TEST(Zrp, OtherFirstBytesDrawNothing) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // After the first byte come a complete run-length header, one palette triple and a short text
  // row, so the type byte is what rules the file out.
  t.LoadBytes("P.ZRP", Bytes({0, 0, 0, 0, 0x10, 0, 1, 2, 3, 0x81, 0x08}));
  EXPECT_EQ(t.Row(0, 0, 4), Values({kPoison, kPoison, kPoison, kPoison}));
}

}  // namespace
}  // namespace images_tests
