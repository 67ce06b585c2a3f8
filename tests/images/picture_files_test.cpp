// LoadPicture and SavePicture dispatch, and PictureInfo.

#include <gtest/gtest.h>

#include "tests/images/images_fixture.h"

namespace images_tests {
namespace {

// Drives the library's picture calls through ImagesLibrary and looks at the screen, the palette
// and the drive afterwards. Loading tests fill the screen with a known value or note a palette
// entry first, so that a call which should do nothing can be told from one that drew. PictureInfo
// is asked about small headers written for each case, with its outputs preset to values that show
// whether it touched them. The colour test at the end compares the DAC with the stored 8-bit
// palette.
constexpr int16_t kPoison = 0xAA;

// One row of two pixels, 9 and 8, with two bytes of padding to reach four. Its 256 colours make a
// load visible in the palette as well as on the screen.
const std::string kBitmap = BmpFile(2, 1, 8, TestColours(256), Bytes({9, 8, 0, 0}));

TEST(LoadPicture, ChoosesTheReaderByTheLastThreeCharacters) {
  struct Case {
    const char* name;
    bool drawn;
  };
  // The dot is not needed, so DBMP is drawn, while the last three characters of G.BM are .BM and
  // match nothing.
  const Case cases[] = {{"A.BMP", true},  {"B.bmp", true},  {"C.bMp", true}, {"DBMP", true},
                        {"E.JPG", false}, {"F.TXT", false}, {"G.BM", false}, {"sub\\H.Bmp", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagesLibrary t(kVesa640x480x8);
    t.FillScreen(kPoison);
    Rgb8 before = t.Palette(200);
    // The library gets the name with a backslash, but the file is put on the drive under the same
    // path with forward slashes.
    std::string hostName = c.name;
    for (char& ch : hostName)
      if (ch == '\\') ch = '/';
    t.Write(hostName, kBitmap);
    t.Load(c.name, 3, 3);
    EXPECT_EQ(t.Row(3, 3, 2),
              c.drawn ? (std::vector<int16_t>{9, 8}) : (std::vector<int16_t>{kPoison, kPoison}));
    // The palette must change exactly when the picture is drawn; an unknown ending may not touch
    // it.
    EXPECT_EQ(t.Palette(200) == before, !c.drawn);
    EXPECT_TRUE(t.Exists(hostName));
  }
}

TEST(LoadPicture, MissingAndEmptyFilesDrawNothingAndLeaveNoFile) {
  ImagesLibrary t(kVesa640x480x8);
  t.FillScreen(kPoison);
  t.Load("NONE.GIF");
  EXPECT_FALSE(t.Exists("NONE.GIF"));
  t.Write("EMPTY.BMP", "");
  t.Load("EMPTY.BMP");
  // The empty file existed before the call, so loading it has removed it.
  EXPECT_FALSE(t.Exists("EMPTY.BMP"));
  EXPECT_EQ(t.Pixel(0, 0), kPoison);
}

TEST(LoadPicture, DoesNothingBeforeAGraphicsMode) {
  ImagesLibrary t;
  Rgb8 before = t.Palette(200);
  t.Load("NONE.GIF");
  EXPECT_FALSE(t.Exists("NONE.GIF"));
  t.Write("A.BMP", kBitmap);
  t.Load("A.BMP");
  EXPECT_EQ(t.Palette(200), before);
}

TEST(SavePicture, EndingsOtherThanQbpAndBmpLeaveAnEmptyFileButKeepAnExistingOne) {
  ImagesLibrary t(kVesa640x480x8);
  t.Write("OLD.TXT", "earlier contents");
  rarido::SavePicture(t.lib, 0, 0, 3, 3, "OLD.TXT");
  EXPECT_EQ(t.Read("OLD.TXT"), "earlier contents");
  // A name that is new and has an unknown ending still leaves a file of no bytes, while the
  // existing OLD.TXT above keeps its text.
  rarido::SavePicture(t.lib, 0, 0, 3, 3, "NEW.TXT");
  ASSERT_TRUE(t.Exists("NEW.TXT"));
  EXPECT_EQ(t.Read("NEW.TXT"), "");
  rarido::SavePicture(t.lib, 0, 0, 3, 3, "out.qbp");
  EXPECT_EQ(t.Read("out.qbp").substr(0, 8), "QBP V1.0");
}

TEST(SavePicture, DoesNothingBeforeAGraphicsMode) {
  ImagesLibrary t;
  // The ending is one SavePicture does write, so only the lack of a graphics mode keeps the
  // contents.
  t.Write("OLD.QBP", "keep");
  rarido::SavePicture(t.lib, 0, 0, 3, 3, "OLD.QBP");
  EXPECT_EQ(t.Read("OLD.QBP"), "keep");
}

struct InfoCase {
  const char* file;
  std::string key;
  std::string query;
  std::string text;  // expected text result ("<unchanged>" when not set)
  double number;     // expected number result (99 when not set)
};

TEST(PictureInfo, AnswersFromTheFileKindsTable) {
  // The header alone is enough for an answer, as no pixels follow. The height of -5 must come back
  // signed and not as 65531.
  std::string qbp = "QBP V1.0" + U16(16) + U16(320) + U16(-5);
  std::string bmp = BmpFile(33, 7, 4, TestColours(16), "");
  std::string gif = GifHeader(6, TestColours(64));
  // A PCX stores the first and last column and row, both inclusive, so the sizes are 319 - 0 + 1 =
  // 320 and 199 - 0 + 1 = 200.
  std::string pcx = Bytes({10, 5, 1, 8}) + U16(0) + U16(0) + U16(319) + U16(199);
  std::string ico = U16(0) + U16(1) + U16(1) + Bytes({32, 16, 16});
  const std::string unchanged = "<unchanged>";
  // The number tells the failures apart: -1 for a missing file, -2 for a question the kind or the
  // file cannot answer, and an untouched 99 for a key without the PIC. prefix or with an unknown
  // ending. Spaces and letter case in key and query do not matter.
  const InfoCase cases[] = {
      {"A.QBP", "PIC.A.QBP", "VERSION", "QBP V1.0", 99},
      {"A.QBP", "PIC.A.QBP", "BPP", unchanged, 16},
      {"A.QBP", "PIC.A.QBP", "XLEN", unchanged, 320},
      {"A.QBP", "PIC.A.QBP", "YLEN", unchanged, -5},
      {"A.QBP", "  pic.a.qbp ", " version ", "QBP V1.0", 99},
      {"B.BMP", "PIC.B.BMP", "VERSION", "BM", 99},
      {"B.BMP", "PIC.B.BMP", "BPP", unchanged, 4},
      {"B.BMP", "PIC.B.BMP", "XLEN", unchanged, 33},
      {"B.BMP", "PIC.B.BMP", "YLEN", unchanged, 7},
      // A top-down bitmap with a 124-byte header and a core-header bitmap.
      {"H.BMP", "PIC.H.BMP", "BPP", unchanged, 24},
      {"H.BMP", "PIC.H.BMP", "XLEN", unchanged, 40000},
      {"H.BMP", "PIC.H.BMP", "YLEN", unchanged, 300},
      {"I.BMP", "PIC.I.BMP", "BPP", unchanged, 8},
      {"I.BMP", "PIC.I.BMP", "XLEN", unchanged, 300},
      {"I.BMP", "PIC.I.BMP", "YLEN", unchanged, 20},
      {"C.GIF", "PIC.C.GIF", "VERSION", "GIF87a", 99},
      {"C.GIF", "PIC.C.GIF", "BPP", unchanged, 6},
      {"C.GIF", "PIC.C.GIF", "XLEN", unchanged, 640},
      {"C.GIF", "PIC.C.GIF", "YLEN", unchanged, 480},
      {"D.PCX", "PIC.D.PCX", "VERSION", unchanged, -2},
      {"D.PCX", "PIC.D.PCX", "BPP", unchanged, 8},
      {"D.PCX", "PIC.D.PCX", "XLEN", unchanged, 320},
      {"D.PCX", "PIC.D.PCX", "YLEN", unchanged, 200},
      {"E.ICO", "PIC.E.ICO", "VERSION", unchanged, -2},
      {"E.ICO", "PIC.E.ICO", "BPP", unchanged, -2},
      {"E.ICO", "PIC.E.ICO", "XLEN", unchanged, 32},
      {"E.ICO", "PIC.E.ICO", "YLEN", unchanged, 16},
      {"A.QBP", "PIC.A.QBP", "WIDTH", unchanged, -2},
      {"A.QBP", "A.QBP", "BPP", unchanged, 99},
      {"F.TXT", "PIC.F.TXT", "BPP", unchanged, 99},
      {"A.QBP", "PIC.NONE.GIF", "BPP", unchanged, -1},
      // A field beyond the end of the file is no answer.
      {"G.BMP", "PIC.G.BMP", "BPP", unchanged, -2},
      {"G.BMP", "PIC.G.BMP", "VERSION", unchanged, -2},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.query);
    ImagesLibrary t;
    t.Write("A.QBP", qbp);
    t.Write("B.BMP", bmp);
    t.Write("C.GIF", gif);
    t.Write("D.PCX", pcx);
    t.Write("E.ICO", ico);
    t.Write("F.TXT", "text");
    t.Write("G.BMP", "B");
    // The stored height is -300 for a top-down file, and the expected answer is 300. The width of
    // 40000 would turn negative if it were read as a signed 16-bit number.
    t.Write("H.BMP", BmpFile(40000, -300, 24, {}, "", {.headerBytes = 124}));
    t.Write("I.BMP", BmpFile(300, 20, 8, {}, "", {.headerBytes = 12}));
    std::string text = unchanged;
    double number = 99;
    rarido::PictureInfo(t.lib, c.key, c.query, text, number);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number, c.number);
  }
}

TEST(PictureInfo, MissingFilesGiveMinusOneAndLeaveNoFile) {
  ImagesLibrary t;
  std::string text = "x";
  double number = 0;
  rarido::PictureInfo(t.lib, "PIC.NONE.BMP", "VERSION", text, number);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(text, "x");
  EXPECT_FALSE(t.Exists("NONE.BMP"));
}

TEST(ApplyPictureColour, WritesTheDacAndKeepsTheEightBitValues) {
  ImagesLibrary t(kVesa640x480x8);
  rarido::ApplyPictureColour(t.lib, 17, 255, 3, 128);
  // The DAC takes six bits a channel, so each value loses its low two: 255 becomes 63, 3 becomes 0
  // and 128 becomes 32.
  EXPECT_EQ(t.Dac(17), (Rgb8{63, 0, 32}));
  EXPECT_EQ(t.Palette(17), (Rgb8{255, 3, 128}));
  Rgb8 first = t.Palette(0);
  // Indices outside 0 to 255 are to be ignored. Cut to a byte, 256 would land on entry 0, which is
  // compared below.
  rarido::ApplyPictureColour(t.lib, 256, 1, 2, 3);
  rarido::ApplyPictureColour(t.lib, -1, 1, 2, 3);
  EXPECT_EQ(t.Palette(0), first);
}

}  // namespace
}  // namespace images_tests
