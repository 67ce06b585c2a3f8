// The GIF87a reader: header and block handling with its four messages, LZW
// decoding, placement, interlacing, the 480-row limit and damaged files.

#include <gtest/gtest.h>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

// GIF files are put together from a header, image blocks and LZW codes, loaded at a screen
// position, and checked by the pixels, palette entries and printed messages that result. Most
// tests encode plain literal pixels, while those about the decoder's table choose their codes one
// by one. The screen is usually poisoned before the load, so that pixels the reader should leave
// alone can be told from drawn ones. Refused files print one message, whereas damaged ones print
// nothing and keep the pixels decoded so far.
constexpr int16_t kPoison = 0xAA;

std::vector<int> Sequence(int count, int modulo) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(i % modulo);
  return values;
}

// The values are given in the order of the file. For an interlaced image that is the order of the
// passes, not of the screen rows.
std::string SimpleGif(int left, int top, int width, int height, bool interlaced,
                      const std::vector<int>& values) {
  return GifHeader(8, TestColours(256)) +
         GifImage(left, top, width, height, interlaced, GifLiteralData(8, values)) + ";";
}

struct MessageCase {
  const char* name;
  std::string bytes;
  const char* message;
  // True when the refusal comes after the global colour table has been read, which by then has
  // already changed the palette.
  bool paletteSet;
};

TEST(GifReader, RefusalsPrintTheirMessageAndDrawNothing) {
  // This image is complete, so a reader that carried on after the message would draw 1, 2 over the
  // poison.
  const std::string image = GifImage(0, 0, 2, 1, false, GifLiteralData(8, {1, 2}));
  const std::vector<Rgb8> table = TestColours(256);
  const MessageCase cases[] = {
      {"89a signature", GifHeader(8, table, 0, "GIF89a") + image, "Not a GIF87a file.", false},
      {"aspect byte not 0", GifHeader(8, table, 49) + image, "Bad screen descriptor.", false},
      {"trailer before any image", GifHeader(8, table) + ";" + image, "Unbekannter Erweiterungstyp", true},
      {"local colour table",
       GifHeader(8, table) + "," + U16(0) + U16(0) + U16(2) + U16(1) + Bytes({0x80 | 7}),
       "Can't handle local colormaps.", true},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    // Capturing has to start before the load for the message to be seen.
    std::vector<std::string>& printed = t.CapturePrints();
    t.LoadBytes("PIC.GIF", c.bytes, 0, 100);  // below the printed line
    // This has to be an ASSERT, since the next line reads element 0 and must not run on an empty
    // list.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], c.message);
    EXPECT_EQ(t.Row(0, 100, 2), (std::vector<int16_t>{kPoison, kPoison}));
    EXPECT_EQ(t.Palette(5) == table[5], c.paletteSet);
  }
}

TEST(GifReader, LoadsTheGlobalColourTableIntoDacAndPalette) {
  ImagesLibrary t(kVesa640x480x8);
  std::vector<Rgb8> table = {{255, 254, 253}, {0, 4, 8}, {100, 150, 200}, {3, 2, 1}};
  t.LoadBytes("P.GIF", GifHeader(2, table) + GifImage(0, 0, 1, 1, false, GifLiteralData(2, {2})) + ";");
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.Palette(i), table[i]);
    // Division drops the remainder: 150 gives 37, and 3, 2, 1 all give 0.
    EXPECT_EQ(t.Dac(i), (Rgb8{table[i].red / 4, table[i].green / 4, table[i].blue / 4}));
  }
  EXPECT_EQ(t.Pixel(0, 0), 2);
}

TEST(GifReader, PlacesTheImageByItsOffsetsAndStartsEveryRowAtTheLeftColumn) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  // The image's offsets are added to the load position: 100 + 10 and 50 + 5 put the first pixel at
  // (110, 55). Reading from column 109 includes a neighbour on each side.
  t.LoadBytes("P.GIF", SimpleGif(10, 5, 3, 2, false, {1, 2, 3, 4, 5, 6}), 100, 50);
  EXPECT_EQ(t.Row(109, 55, 5), (std::vector<int16_t>{kPoison, 1, 2, 3, kPoison}));
  EXPECT_EQ(t.Row(109, 56, 5), (std::vector<int16_t>{kPoison, 4, 5, 6, kPoison}));
  EXPECT_EQ(t.Pixel(110, 54), kPoison);
}

TEST(GifReader, SkipsExtensionBlocksBeforeTheImage) {
  ImagesLibrary t(kVesa640x480x8);
  // Two sub-blocks of 4 and 3 bytes follow the label, then the 0 that ends them. Skipping only the
  // first would leave the reader at the 3 instead of at the image.
  std::string extension = Bytes({0x21, 0xF9, 4, 1, 2, 3, 4, 3, 9, 9, 9, 0});
  t.LoadBytes("P.GIF", GifHeader(8, TestColours(256)) + extension +
                           GifImage(0, 0, 2, 1, false, GifLiteralData(8, {7, 8})) + ";");
  EXPECT_EQ(t.Row(0, 0, 2), (std::vector<int16_t>{7, 8}));
}

TEST(GifReader, InterlacedRowsGoToTheirPasses) {
  struct Case {
    int height;
    std::vector<int> rowOrder;  // screen row of each decoded row
  };
  // The passes start at rows 0, 4, 2 and 1 with steps of 8, 8, 4 and 2. With height 5 they hold 0,
  // then 4, then 2, then 1 and 3; with height 3 the second pass is empty.
  const Case cases[] = {
      {16, {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
      {5, {0, 4, 2, 1, 3}},
      // Passes without rows in a short image are passed over.
      {3, {0, 2, 1}},
      {2, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    // Each row is one pixel whose value is its number in the file, so the pixel found on screen
    // names the decoded row.
    t.LoadBytes("P.GIF", SimpleGif(0, 3, 1, c.height, true, Sequence(c.height, 256)), 20, 0);
    for (int k = 0; k < c.height; ++k) EXPECT_EQ(t.Pixel(20, 3 + c.rowOrder[k]), k) << "decoded row " << k;
    EXPECT_EQ(t.Pixel(20, 3 + c.height), kPoison);
  }
}

TEST(GifReader, StopsAfterImageRow479) {
  ImagesLibrary t(kVesa800x600x8);
  t.FillScreen(kPoison);
  t.LoadBytes("P.GIF", SimpleGif(0, 10, 2, 500, false, Sequence(1000, 200)));
  // Row 479 counts from the image's own top offset.
  EXPECT_EQ(t.Pixel(1, 479), (2 * 469 + 1) % 200);
  EXPECT_EQ(t.Row(0, 480, 2), (std::vector<int16_t>{kPoison, kPoison}));
}

TEST(GifReader, ClearCodeFollowedByEndDrawsNothingMore) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  GifCodes codes(8);
  // The end code comes straight after a clear, where a first literal would normally stand. It must
  // still end the image, so 11 and 12 are not drawn.
  codes.Clear().Code(9).Code(10).Clear().End().Code(11).Code(12);
  t.LoadBytes("P.GIF", GifHeader(8, TestColours(256)) +
                           GifImage(0, 0, 4, 1, false, std::string(1, 8) + codes.SubBlocks()) + ";");
  EXPECT_EQ(t.Row(0, 0, 4), (std::vector<int16_t>{9, 10, kPoison, kPoison}));
}

TEST(GifReader, KwKwKCodeGivesThePreviousStringAndItsFirstValue) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  GifCodes codes(2);  // clear 4, end 5, first free 6
  // Codes 6 and 7 are each sent while they are still the next free entry, so the decoder has to
  // build them from the previous string.
  codes.Clear().Code(1).Code(6).Code(7).End();
  // 1; 6 = "1 1"; 7 = 6 + its first value = "1 1 1".
  t.LoadBytes("P.GIF", GifHeader(2, TestColours(4)) +
                           GifImage(0, 0, 8, 1, false, std::string(1, 2) + codes.SubBlocks()) + ";");
  EXPECT_EQ(t.Row(0, 0, 8), (std::vector<int16_t>{1, 1, 1, 1, 1, 1, kPoison, kPoison}));
}

TEST(GifReader, FullTableKeepsDecodingTwelveBitCodesWithoutNewEntries) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  GifCodes codes(8);
  codes.Clear();
  // The first literal after a clear adds no entry and each later one adds one, so 3839 literals
  // add 3838 and bring the next free code from 258 to 4096.
  std::vector<int> values = Sequence(3839, 200);
  for (int v : values) codes.Code(v);
  ASSERT_EQ(codes.NextCode(), 4096);
  ASSERT_EQ(codes.CodeSize(), 12);
  // Entry 258 + j is literal j followed by literal j + 1.
  codes.Code(258 + 42).Code(7).Code(4095).End();
  t.LoadBytes("P.GIF", GifHeader(8, TestColours(256)) +
                           GifImage(0, 0, 100, 40, false, std::string(1, 8) + codes.SubBlocks()) + ";");
  // Rows are 100 pixels wide, so the last literal, number 3838, is at column 38 of row 38, and the
  // three extra codes continue from column 39.
  EXPECT_EQ(t.Pixel(38, 38), values[3838]);
  EXPECT_EQ(t.Row(39, 38, 3), (std::vector<int16_t>{42, 43, 7}));
  // 4095 = literal 3837 % 200 followed by literal 3838 % 200.
  EXPECT_EQ(t.Row(42, 38, 3), (std::vector<int16_t>{3837 % 200, 3838 % 200, kPoison}));
}

TEST(GifReader, DrawsColourValuesUnconvertedOnDirectColourScreens) {
  ImagesLibrary t(kVesa640x480x16);
  t.LoadBytes("P.GIF", SimpleGif(0, 0, 3, 1, false, {0, 1, 200}));
  // The values reach the screen as they are, not as the 16-bit form of their table colours.
  EXPECT_EQ(t.Row(0, 0, 3), (std::vector<int16_t>{0, 1, 200}));
}

TEST(GifReader, DrawsPaletteIndicesOnSixteenColourScreens) {
  ImagesLibrary t(kMode640x480x4);
  t.LoadBytes(
      "P.GIF",
      GifHeader(4, TestColours(16)) + GifImage(0, 0, 3, 1, false, GifLiteralData(4, {3, 9, 15})) + ";", 5, 6);
  EXPECT_EQ(t.Row(5, 6, 3), (std::vector<int16_t>{3, 9, 15}));
}

TEST(GifReader, SkipsPixelsOutsideTheScreen) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  t.LoadBytes("P.GIF", SimpleGif(0, 0, 4, 3, false, Sequence(12, 100)), 638, 478);
  EXPECT_EQ(t.Row(638, 478, 2), (std::vector<int16_t>{0, 1}));
  EXPECT_EQ(t.Row(638, 479, 2), (std::vector<int16_t>{4, 5}));
  // Pixels right of the screen would land on the next scan line in memory.
  EXPECT_EQ(t.Row(0, 479, 2), (std::vector<int16_t>{kPoison, kPoison}));
  // At x = -2 the first two pixels fall left of the screen, and 3 lands in column 0.
  t.LoadBytes("Q.GIF", SimpleGif(0, 0, 4, 1, false, {1, 2, 3, 4}), -2, 0);
  EXPECT_EQ(t.Row(0, 0, 3), (std::vector<int16_t>{3, 4, kPoison}));
  EXPECT_EQ(t.Pixel(639, 0), kPoison);
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  std::vector<int16_t> firstRow;  // the first four pixels afterwards
};

TEST(GifReader, DamagedFilesEndQuietlyKeepingWhatWasDrawn) {
  const std::string header = GifHeader(8, TestColours(256));
  const std::string good = SimpleGif(0, 0, 4, 1, false, {1, 2, 3, 4});
  GifCodes unterminated(8);
  unterminated.Clear().Code(1).Code(2);
  GifCodes afterZeroBlock(8);
  afterZeroBlock.Clear().Code(3).Code(4).End();
  // After 1 and 2 the next free code is 259, so 300 names no entry. Decoding stops there, and the
  // 3 after it is not drawn.
  GifCodes outOfRange(8);
  outOfRange.Clear().Code(1).Code(2).Code(300).Code(3).End();
  const std::string descriptor = GifImage(0, 0, 4, 1, false, "");
  const DamagedCase cases[] = {
      {"ends in the signature", "GIF8", {kPoison, kPoison, kPoison, kPoison}},
      {"ends in the screen descriptor", "GIF87a" + U16(4), {kPoison, kPoison, kPoison, kPoison}},
      {"ends in the colour table", good.substr(0, 13 + 20), {kPoison, kPoison, kPoison, kPoison}},
      {"ends before any block", header, {kPoison, kPoison, kPoison, kPoison}},
      {"ends in an extension", header + Bytes({0x21, 0xFE, 10, 1, 2}), {kPoison, kPoison, kPoison, kPoison}},
      {"ends in the image descriptor",
       header + descriptor.substr(0, 5),
       {kPoison, kPoison, kPoison, kPoison}},
      // The last sub-block is cut after the codes of three pixels.
      {"ends in the image data", good.substr(0, good.size() - 4), {1, 2, 3, kPoison}},
      {"sub-blocks end before the end code",
       header + descriptor + std::string(1, 8) + unterminated.SubBlocks() + afterZeroBlock.SubBlocks(),
       {1, 2, kPoison, kPoison}},
      {"code above the next free code",
       header + descriptor + std::string(1, 8) + outOfRange.SubBlocks(),
       {1, 2, kPoison, kPoison}},
      {"minimum code size 12",
       header + descriptor + std::string(1, 12) + GifLiteralData(8, {1}).substr(1),
       {kPoison, kPoison, kPoison, kPoison}},
      {"zero width",
       header + GifImage(0, 0, 0, 1, false, GifLiteralData(8, {1, 2})),
       {kPoison, kPoison, kPoison, kPoison}},
      {"negative width",
       header + GifImage(0, 0, -3, 1, false, GifLiteralData(8, {1, 2})),
       {kPoison, kPoison, kPoison, kPoison}},
      {"zero height",
       header + GifImage(0, 0, 2, 0, false, GifLiteralData(8, {1, 2})),
       {kPoison, kPoison, kPoison, kPoison}},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    std::vector<std::string>& printed = t.CapturePrints();
    t.LoadBytes("BAD.GIF", c.bytes);
    // Unlike a refused file, a damaged one must not print anything.
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(t.Row(0, 0, 4), c.firstRow);
  }
}

TEST(GifReader, StringChainsThatLoopEndTheDecoding) {
  // After a clear the first code is taken as it is, so a code not yet in the
  // new table becomes the prefix of the next entry; with the entries left from
  // before the clear this can make a chain without end.
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  GifCodes codes(2);                            // clear 4, end 5, first free 6
  codes.Clear().Code(1).Code(6).Code(1);        // entry 6 = (1, 1), entry 7 = (prefix 6, 1)
  codes.Clear().Code(7).Code(1).Code(6).End();  // entry 6 = (prefix 7, 1): 6 -> 7 -> 6 -> ...
  t.LoadBytes("LOOP.GIF", GifHeader(2, TestColours(4)) +
                              GifImage(0, 0, 64, 1, false, std::string(1, 2) + codes.SubBlocks()) + ";");
  // Codes 1, 6, 1 draw the four 1s. After the clear, 7 is drawn as the value 7 and 1 follows; code
  // 6 then meets the loop and adds no pixel.
  EXPECT_EQ(t.Row(0, 0, 7), (std::vector<int16_t>{1, 1, 1, 1, 7, 1, kPoison}));
}

}  // namespace
}  // namespace images_tests
