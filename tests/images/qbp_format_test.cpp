// QBP pictures: writer, reader, and the two reading ways around 7000 pixels.

#include <gtest/gtest.h>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

// Loads hand-made QBP files and saves parts of the screen, comparing pixels and file bytes
// exactly. QbpFile serves both directions: it builds input for the reader and the expected output
// of the writer. Reader tests for bad files fill the screen with a known value first, so an
// undrawn pixel keeps it. The last test joins writer and reader by saving an area, clearing it and
// loading it again.
constexpr int16_t kPoison = 0xAA;

std::string QbpFile(int depth, int width, int height, const std::string& pixels,
                    const std::string& magic = "QBP V1.0") {
  return magic + U16(depth) + U16(width) + U16(height) + pixels;
}

// In rows of 100 pixels the i / 100 term adds one a row, so rows differ: row 0 starts 0, 7 and row
// 1 starts at (700 + 1) % 251 = 199. Pixels taken from the wrong row therefore show.
std::string Pattern(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>((i * 7 + i / 100) % 251));
  return out;
}

TEST(QbpReader, OnePieceAndRowByRowDrawTheSame) {
  // At 100 pixels a row these are 7000 and 7100 pixels, one on each side of the change in reading.
  for (int height : {70, 71}) {
    SCOPED_TRACE(height);
    ImagesLibrary t(kVesa640x480x8);
    std::string pixels = Pattern(100 * height);
    t.LoadBytes("P.QBP", QbpFile(8, 100, height, pixels), 5, 6);
    for (int y = 0; y < height; y += 7)
      for (int x = 0; x < 100; x += 3)
        ASSERT_EQ(t.Pixel(5 + x, 6 + y), static_cast<uint8_t>(pixels[static_cast<size_t>(y * 100 + x)]))
            << x << ", " << y;
  }
}

TEST(QbpReader, SixteenBitPicturesTakeTwoBytesAPixel) {
  ImagesLibrary t(kVesa640x480x16);
  t.LoadBytes("P.QBP", QbpFile(16, 2, 1, U16(0x1234) + U16(0xF00F)), 1, 1);
  EXPECT_EQ(t.Row(1, 1, 2), (std::vector<int16_t>{0x1234, static_cast<int16_t>(0xF00F)}));
}

TEST(QbpReader, OnlyTheExactMagicIsDrawn) {
  const char* magics[] = {"QBP V1.1", "qbp v1.0", "QBP V1.", "XBP V1.0"};
  for (const char* magic : magics) {
    SCOPED_TRACE(magic);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    t.LoadBytes("P.QBP", QbpFile(8, 2, 1, Bytes({1, 2}), magic));
    EXPECT_EQ(t.Row(0, 0, 2), (std::vector<int16_t>{kPoison, kPoison}));
  }
}

TEST(QbpReader, ShortAndEmptyPictures) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int16_t> row0, row1;
  };
  // A row is drawn whole or not at all: with three of four bytes, row 1 stays untouched. The large
  // picture has 8000 pixels and gets 150 bytes, one row and a half. Two negative sides multiply to
  // a positive 10000, so the sign of the product cannot be what rejects them.
  const Case cases[] = {
      {"small picture with one of two rows", QbpFile(8, 2, 2, Bytes({1, 2, 3})), {1, 2}, {kPoison, kPoison}},
      {"large picture with one of 80 rows", QbpFile(8, 100, 80, Pattern(150)), {0, 7}, {kPoison, kPoison}},
      {"zero width", QbpFile(8, 0, 2, Bytes({1, 2})), {kPoison, kPoison}, {kPoison, kPoison}},
      {"negative height", QbpFile(8, 2, -2, Bytes({1, 2})), {kPoison, kPoison}, {kPoison, kPoison}},
      {"negative width and height",
       QbpFile(8, -100, -100, Bytes({1, 2})),
       {kPoison, kPoison},
       {kPoison, kPoison}},
      {"header cut", QbpFile(8, 2, 2, "").substr(0, 12), {kPoison, kPoison}, {kPoison, kPoison}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    t.LoadBytes("P.QBP", c.bytes);
    EXPECT_EQ(t.Row(0, 0, 2), c.row0);
    EXPECT_EQ(t.Row(0, 1, 2), c.row1);
  }
}

TEST(QbpWriter, SixteenColourScreensStoreAByteAPixelAndDepth8) {
  ImagesLibrary t(kMode640x480x4);
  for (int x = 0; x < 5; ++x) {
    rarido::PutPixel(t.lib, static_cast<int16_t>(10 + x), 20, static_cast<int16_t>(x * 3 + 1));
    rarido::PutPixel(t.lib, static_cast<int16_t>(10 + x), 21, static_cast<int16_t>(15 - x));
  }
  // Both corners belong to the area: columns 10 to 14 and rows 20 to 21 give the 5 x 2 pixels
  // expected below.
  rarido::SavePicture(t.lib, 10, 20, 14, 21, "OUT.QBP");
  EXPECT_EQ(t.Read("OUT.QBP"), QbpFile(8, 5, 2, Bytes({1, 4, 7, 10, 13, 15, 14, 13, 12, 11})));
  std::string text;
  // VERSION is answered in the text alone, so the number must keep this value.
  double number = 42;
  rarido::PictureInfo(t.lib, "PIC.OUT.QBP", "VERSION", text, number);
  EXPECT_EQ(text, "QBP V1.0");
  EXPECT_EQ(number, 42);
}

TEST(QbpWriter, DirectColourScreensStoreTheirDepth) {
  ImagesLibrary t(kVesa640x480x15);
  rarido::PutPixel(t.lib, 0, 0, 0x7C1F);
  rarido::SavePicture(t.lib, 0, 0, 0, 0, "OUT.QBP");
  EXPECT_EQ(t.Read("OUT.QBP"), QbpFile(15, 1, 1, U16(0x7C1F)));
}

TEST(QbpWriter, SaveThenLoadLeavesTheScreenUnchanged) {
  for (int16_t mode : {kVesa640x480x8, kMode640x480x4, kVesa640x480x16}) {
    SCOPED_TRACE(mode);
    ImagesLibrary t(mode);
    // Keeps the pattern within what a pixel of the mode can hold, so that it reads back as it was
    // put.
    int colours = mode == kMode640x480x4 ? 16 : mode == kVesa640x480x8 ? 256 : 65536;
    for (int y = 0; y < 75; ++y)
      for (int x = 0; x < 101; ++x)
        rarido::PutPixel(t.lib, static_cast<int16_t>(200 + x), static_cast<int16_t>(100 + y),
                         static_cast<int16_t>((x * 37 + y * 11) % colours));
    std::vector<int16_t> before = t.Screen();
    rarido::SavePicture(t.lib, 200, 100, 300, 174, "ROUND.QBP");
    // Clears exactly the saved area, 101 x 75 = 7575 pixels, so the load has to restore it.
    // Comparing the whole screen also catches pixels drawn outside it.
    t.Fill(200, 100, 300, 174, 0);
    t.Load("ROUND.QBP", 200, 100);
    EXPECT_EQ(t.Screen(), before);
  }
}

}  // namespace
}  // namespace images_tests
