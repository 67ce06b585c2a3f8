// CheckPicture over files made by ImageMagick and netpbm (pictures/, from
// make_picture_fixtures.sh) and small hand-made headers, put on a drive.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "library/device/device.h"
#include "library/images/images.h"
#include "tests/support/test_machine.h"

namespace rarido {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads a whole fixture from the folder the PICTURE_FIXTURES macro names. Binary mode keeps
// line-end bytes as they are. A file that cannot be opened fails the running test and prints its
// name, but the call still returns, with an empty vector.
Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(PICTURE_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stores the low 16 bits of value, low byte first, and drops the rest. It overwrites bytes in
// place and never grows the vector, so at + 1 must already be a valid index.
void Put16(Bytes& bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
// Low half first, so the four bytes end up little-endian. Negative sizes arrive as two's
// complement: -40000 is 0xFFFF63C0 and is stored as C0 63 FF FF.
void Put32(Bytes& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

// A GIF87a header of a 4 x 3 picture with a two-entry global table, then the
// given blocks.
Bytes Gif(const Bytes& blocks, uint8_t aspect = 0) {
  // 19 bytes: the 6-byte signature, width 4 and height 3 as 16-bit values, the flag byte,
  // background, aspect, then black and white as the table. In the flag byte 0x80 says a global
  // table follows, and the low three bits, 0 here, give its size as 2 entries.
  Bytes gif = {'G', 'I', 'F', '8', '7', 'a', 4, 0, 3, 0, 0x80, 0, aspect, 0, 0, 0, 255, 255, 255};
  gif.insert(gif.end(), blocks.begin(), blocks.end());
  return gif;
}
// Takes first by value, so the caller's vector stays as it was and the copy is extended and
// returned.
Bytes Join(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// An image descriptor at (left, top) of width x height with the packed byte.
Bytes Image(uint8_t left, uint8_t top, uint16_t width, uint16_t height, uint8_t packed = 0) {
  // Left and top fill only the low byte of their fields, so offsets reach 255 at most, while width
  // and height use both bytes: 300 is stored as 2C 01. The closing 2 and 0 are the LZW code size
  // and an empty sub-block, so the image carries no pixel codes. The cases below still expect such
  // pictures to be accepted, as their size comes from the descriptor.
  return {0x2C,
          left,
          0,
          top,
          0,
          static_cast<uint8_t>(width),
          static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(height),
          static_cast<uint8_t>(height >> 8),
          packed,
          2,
          0};
}

// A 40-byte-header BMP of the given size, depth and compression, with a full
// palette and zero rows.
Bytes Bmp(int32_t width, int32_t height, uint16_t depth, uint32_t compression) {
  // Four bytes for each of the 2^depth colours: 1024 bytes at 8 bits, 64 at 4 bits, and no table
  // above 8 bits.
  const uint32_t palette = depth <= 8 ? 4u << depth : 0;
  // BMP rows are padded to a multiple of 4 bytes. Five pixels at 8 bits are 40 bits: (40 + 31) /
  // 32 = 2 words, so 8 bytes.
  const uint32_t rowLength = (static_cast<uint32_t>(width) * depth + 31) / 32 * 4;
  // 54 is the 14-byte file header plus the 40-byte info header. The absolute value lets a
  // negative, top-down height size the buffer too. A 5 x 3 picture at 8 bits takes 54 + 1024 + 3 *
  // 8 = 1102 bytes, the file size one of the expected warnings quotes, so a change here must be
  // carried over to that text.
  Bytes bmp(54 + palette + rowLength * static_cast<uint32_t>(std::abs(height)), 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  // The pixel data offset, directly behind the palette. Fields not written here stay 0, among them
  // the colour count at 46, which some cases patch.
  Put32(bmp, 10, 54 + palette);
  Put32(bmp, 14, 40);
  Put32(bmp, 18, static_cast<uint32_t>(width));
  Put32(bmp, 22, static_cast<uint32_t>(height));
  Put16(bmp, 26, 1);
  Put16(bmp, 28, depth);
  Put32(bmp, 30, compression);
  return bmp;
}

// A QBP file: magic, depth, width, height and the pixel bytes.
Bytes Qbp(const std::string& magic, int16_t depth, int16_t width, int16_t height, size_t pixelBytes) {
  // The magic has to be 8 characters long, because the depth field is written at offset 8 straight
  // after it. The pixel byte count is independent of the size fields, which lets a case describe a
  // file that ends early.
  Bytes qbp(magic.begin(), magic.end());
  qbp.resize(14 + pixelBytes, 0);
  Put16(qbp, 8, static_cast<uint16_t>(depth));
  Put16(qbp, 10, static_cast<uint16_t>(width));
  Put16(qbp, 12, static_cast<uint16_t>(height));
  return qbp;
}

// A library on a test machine that checks pictures written to its drive.
struct Checker {
  // Must be declared before lib, which is built on this machine: members are constructed in this
  // order and destroyed in reverse, so the machine outlives the library.
  testing_support::TestMachine test;
  Library lib{*test.machine};

  // The file stays on the drive after the check, so a test can go on to load the same name. A
  // later call with that name writes the file anew. This goes through the overload with a
  // position, (0, 0) unless the caller gives one.
  PictureCheck Check(const std::string& name, const Bytes& bytes, int x = 0, int y = 0) {
    test.drive.WriteFile(name, std::string(bytes.begin(), bytes.end()));
    return CheckPicture(lib, static_cast<int16_t>(x), static_cast<int16_t>(y), name);
  }
};

// Works on its own copy, so the fixture passed in is not altered. The change gets the vector
// itself and may shorten it as well as patch bytes, as the cut files below do.
Bytes Patched(Bytes bytes, const std::function<void(Bytes&)>& change) {
  change(bytes);
  return bytes;
}

// The uncompressed 8-bit BMP stored top row first: rows in reverse order and
// a negative height, as a top-down file holds them.
Bytes TopDown(Bytes bmp) {
  // Only the low 16 bits of the pixel offset and the height are read, which is enough for a small
  // bitmap with a positive height.
  const size_t rowsAt = bmp[10] | bmp[11] << 8;
  const int32_t height = static_cast<int32_t>(bmp[22] | bmp[23] << 8);
  // Derived from the file size, so the rows must be the last thing in the file. For 33 x 21 pixels
  // at 8 bits, 756 bytes of rows give 36 bytes each, padding included.
  const size_t rowLength = (bmp.size() - rowsAt) / static_cast<size_t>(height);
  Bytes flipped(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(rowsAt));
  // Starts at the last stored row, which is the top of the picture in a bottom-up file, and
  // appends rows back to the first. Headers and palette were copied unchanged before.
  for (int32_t r = height - 1; r >= 0; --r) {
    const auto row = bmp.begin() + static_cast<std::ptrdiff_t>(rowsAt + r * rowLength);
    flipped.insert(flipped.end(), row, row + static_cast<std::ptrdiff_t>(rowLength));
  }
  // The sign of the height is what marks the row order, so it has to change together with the
  // rows: 21 becomes -21.
  Put32(flipped, 22, static_cast<uint32_t>(-height));
  return flipped;
}

// The odd-width netpbm PCX with its pixel data cut to the first bytes.
Bytes PcxCut(size_t dataBytes) {
  // Keeps the 128-byte header and the last 769 bytes, the marker byte and 256 * 3 palette bytes.
  // Only the pixel data gets shorter, so the check still finds a valid palette: 40 data bytes make
  // a file of 937 bytes.
  Bytes pcx = Fixture("pcx_odd_netpbm.pcx");
  Bytes cut(pcx.begin(), pcx.begin() + static_cast<std::ptrdiff_t>(128 + dataBytes));
  cut.insert(cut.end(), pcx.end() - 769, pcx.end());
  return cut;
}

// One file and what the check must say about it. Texts are matched as substrings, so a case pins
// just the part of a message that matters to it.
struct CheckCase {
  const char* what;
  std::string name;
  Bytes bytes;
  const char* refusal;  // a part of the refusal; "" when the file is drawn
  const char* warning;  // a part of the one warning; "" for none
  // Expected for accepted files only. The height is the part that gets drawn: an image of 300 rows
  // starting at row 200 would reach row 499, so 480 - 200 = 280 is expected. Bits per pixel is 8
  // for a 4-bit BMP as well.
  int width = 0, height = 0, bitsPerPixel = 0;
};

// One checker serves all cases and no graphics mode is set on it, so results depend on the file
// alone. That is why even a picture 32768 pixels wide gets no warning about the screen.
TEST(PictureCheck, NamesWhatTheReaderWouldNotDraw) {
  Checker checker;
  // Several expectations follow from row sizes. The 9 x 5 bitmap at 24 bits has rows of 28 bytes,
  // so 140 - 50 = 90 bytes hold 3 whole rows. The 3 x 2 QBP at 16 bits needs 12 bytes, and 11 hold
  // one row of 6. An icon 20 pixels wide has rows of 10 bytes for the reader but 12 in the file,
  // padded to 4. Six icons make a directory of 6 + 6 * 16 = 102 bytes.
  const CheckCase cases[] = {
      // PCX.
      {"odd width, ImageMagick", "p.pcx", Fixture("pcx_odd_magick.pcx"), "", "", 33, 21, 8},
      {"odd width, netpbm", "p.pcx", Fixture("pcx_odd_netpbm.pcx"), "", "", 33, 21, 8},
      {"three planes, netpbm", "p.pcx", Fixture("pcx_planes_netpbm.pcx"), "3 colour planes", ""},
      {"three planes, ImageMagick", "p.pcx", Fixture("pcx_planes_magick.pcx"), "3 colour planes", ""},
      {"16 colours, netpbm", "p.pcx", Fixture("pcx_16_netpbm.pcx"), "1 bit per pixel", ""},
      {"version 3", "p.pcx", Patched(Fixture("pcx_odd_netpbm.pcx"), [](Bytes& b) { b[1] = 3; }),
       "PCX version 3", ""},
      {"window origin", "p.pcx", Patched(Fixture("pcx_odd_netpbm.pcx"), [](Bytes& b) { b[4] = 2; }),
       "origin of (2, 0)", ""},
      {"no palette marker", "p.pcx",
       Patched(Fixture("pcx_odd_netpbm.pcx"), [](Bytes& b) { b[b.size() - 769] = 0; }),
       "no 256-colour palette", ""},
      {"pixel data cut to 40 bytes", "p.pcx", PcxCut(40), "", "of its 21 rows", 33, 21, 8},
      {"header only", "p.pcx", Bytes(100, 10), "too short for a PCX header", ""},
      // Xmax and Ymax of 65535: the size the header gives, not one wrapped at 16 bits.
      {"65536 x 65536", "p.pcx",
       Patched(Fixture("pcx_odd_netpbm.pcx"), [](Bytes& b) { Put16(b, 8, 0xFFFF), Put16(b, 10, 0xFFFF); }),
       "a size of 65536 x 65536 pixels: the PCX reader draws at most 32768", ""},
      {"32768 wide", "p.pcx", Patched(Fixture("pcx_odd_netpbm.pcx"), [](Bytes& b) { Put16(b, 8, 32767); }),
       "", "of its 21 rows", 32768, 21, 8},
      {"a BMP named PCX", "p.pcx", Fixture("bmp_8_magick.bmp"), "", "", 33, 21, 8},
      // BMP.
      {"RLE8, ImageMagick", "b.bmp", Fixture("bmp_rle8_magick.bmp"), "", "", 33, 21, 8},
      {"ImageMagick's default, 124-byte header", "b.bmp", Fixture("bmp_default_magick.bmp"), "", "", 33, 21,
       8},
      {"12-byte core header, ImageMagick", "b.bmp", Fixture("bmp_core_magick.bmp"), "", "", 33, 21, 8},
      {"OS/2, netpbm", "b.bmp", Fixture("bmp_os2_netpbm.bmp"), "", "", 33, 21, 8},
      {"24 bits, netpbm", "b.bmp", Fixture("bmp_24_netpbm.bmp"), "", "", 9, 5, 24},
      {"top-down", "b.bmp", TopDown(Fixture("bmp_8_magick.bmp")), "", "", 33, 21, 8},
      {"rows cut", "b.bmp",
       Patched(Fixture("bmp_24_netpbm.bmp"), [](Bytes& b) { b.erase(b.end() - 50, b.end()); }), "",
       "holds 3 of its 5 rows", 9, 5, 24},
      {"RGB565, ImageMagick", "b.bmp", Fixture("bmp_565_magick.bmp"), "16 bits per pixel", ""},
      {"32 bits with alpha, ImageMagick", "b.bmp", Fixture("bmp_32_magick.bmp"), "32 bits per pixel", ""},
      {"RLE4 at 4 bits", "b.bmp", Bmp(5, 3, 4, 2), "", "", 5, 3, 8},
      {"RLE8 at 4 bits", "b.bmp", Bmp(5, 3, 4, 1), "RLE8 compression at 4 bits per pixel", ""},
      {"bit fields", "b.bmp", Bmp(5, 3, 24, 3), "bit-field compression", ""},
      {"JPEG", "b.bmp", Bmp(5, 3, 24, 4), "JPEG compression", ""},
      {"2 bits", "b.bmp", Bmp(5, 3, 2, 0), "2 bits per pixel", ""},
      {"too wide", "b.bmp", Patched(Bmp(5, 3, 8, 0), [](Bytes& b) { Put32(b, 18, 40000); }),
       "40000 x 3 pixels", ""},
      {"too tall top-down", "b.bmp", Patched(Bmp(5, 3, 8, 0), [](Bytes& b) { Put32(b, 22, -40000); }),
       "5 x -40000 pixels", ""},
      {"no rows", "b.bmp", Bmp(5, 0, 8, 0), "a size of 5 x 0", ""},
      {"pixel offset past the end", "b.bmp",
       Patched(Bmp(5, 3, 8, 0), [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0); }), "",
       "its pixel offset 4294967280 lies outside the file of 1102 bytes", 5, 3, 8},
      {"colour count past the end", "b.bmp",
       Patched(Bmp(5, 3, 8, 0), [](Bytes& b) { Put32(b, 46, 0x7FFFFFFF); }), "",
       "a colour count of 2147483647, more than the file holds: the reader takes 256 colours", 5, 3, 8},
      {"colour count the file holds", "b.bmp", Patched(Bmp(5, 3, 8, 0), [](Bytes& b) { Put32(b, 46, 16); }),
       "", "", 5, 3, 8},
      {"unknown header size", "b.bmp", Patched(Bmp(5, 3, 8, 0), [](Bytes& b) { Put32(b, 14, 20); }),
       "an info header of 20 bytes", ""},
      {"no signature", "b.bmp", Patched(Bmp(5, 3, 8, 0), [](Bytes& b) { b[1] = 'A'; }), "not a BMP file", ""},
      // GIF.
      {"GIF87a, netpbm", "g.gif", Fixture("gif87_netpbm.gif"), "", "", 33, 21, 8},
      {"GIF89a, ImageMagick", "g.gif", Fixture("gif89_magick.gif"), "GIF89a", ""},
      {"taller than 480 rows", "g.gif", Fixture("gif_tall_netpbm.gif"), "", "only rows 0-479 are drawn", 8,
       480, 8},
      {"rows past 479 by the top offset", "g.gif", Gif(Image(0, 200, 4, 300)), "",
       "the image reaches row 499", 4, 280, 8},
      {"extension before the image", "g.gif",
       Gif(Join({0x21, 0xF9, 2, 0, 0, 0, 0x21, 0xFE, 0}, Image(1, 2, 4, 3))), "", "", 4, 3, 8},
      {"local colour table", "g.gif", Gif(Image(0, 0, 4, 3, 0x80)), "local colour table", ""},
      {"aspect byte", "g.gif", Gif(Image(0, 0, 4, 3), 49), "aspect byte of 49", ""},
      {"trailer before an image", "g.gif", Gif({0x3B}), "a block of type 3Bh", ""},
      {"no image", "g.gif", Gif({0x21, 0xFE, 3, 'a'}), "ends before its first image", ""},
      // ICO.
      {"six icons, the first where the reader looks", "i.ico", Fixture("ico_six_magick.ico"), "", "", 32, 32,
       8},
      {"one 16-colour icon, ImageMagick", "i.ico", Fixture("ico_16_magick.ico"), "at offset 22", ""},
      {"48 x 48, ImageMagick", "i.ico", Fixture("ico_48_magick.ico"), "at offset 22", ""},
      {"256 colours, ImageMagick", "i.ico", Fixture("ico_256_magick.ico"), "256 or more colours", ""},
      {"PNG icon, ImageMagick's PNG", "i.ico", Fixture("ico_png.ico"), "PNG-compressed", ""},
      {"256 x 256 bitmap icon", "i.ico",
       Patched(Fixture("ico_16_magick.ico"), [](Bytes& b) { b[6] = b[7] = 0; }), "a 256 x 256 icon", ""},
      {"bitmap offset inside the directory", "i.ico",
       Patched(Fixture("ico_six_magick.ico"), [](Bytes& b) { Put32(b, 18, 0), b.resize(60); }),
       "its first icon's bitmap at offset 0 lies inside the icon directory, which ends at 102", ""},
      {"cursor", "i.ico", Patched(Fixture("ico_six_magick.ico"), [](Bytes& b) { b[2] = 2; }), "a cursor file",
       ""},
      {"width the reader's rows do not fit", "i.ico",
       Patched(Fixture("ico_six_magick.ico"), [](Bytes& b) { b[6] = 20; }),
       "rows of 10 bytes where the file has 12", ""},
      {"bitmap cut", "i.ico",
       Patched(Fixture("ico_six_magick.ico"), [](Bytes& b) { b.resize(206 + 16 * 30); }), "",
       "holds 30 of its 32 rows", 32, 32, 8},
      // QBP and ZRP.
      {"QBP", "q.qbp", Qbp("QBP V1.0", 8, 3, 2, 6), "", "", 3, 2, 8},
      {"QBP of 16 bits, cut", "q.qbp", Qbp("QBP V1.0", 16, 3, 2, 11), "", "holds 1 of its 2 rows", 3, 2, 16},
      {"QBP of another version", "q.qbp", Qbp("QBP V1.1", 8, 3, 2, 6), "not a QBP V1.0 file", ""},
      {"QBP of 24 bits", "q.qbp", Qbp("QBP V1.0", 24, 3, 2, 18), "a depth of 24", ""},
      {"ZRP run-length", "z.zrp", Bytes{1, 0, 0, 0, 16, 0, 1, 2, 3}, "", "", 0, 0, 8},
      {"ZRP of type 3", "z.zrp", Bytes{3, 0, 0}, "a ZRP file of type 3", ""},
      // Any kind.
      {"empty", "g.gif", Bytes{}, "the file is empty", ""},
      {"JPEG", "j.jpg", Bytes{0xFF, 0xD8, 0xFF}, "not a kind of picture the library draws", ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureCheck check = checker.Check(c.name, c.bytes);
    // An empty file counts as not read, so that case is exempt here.
    EXPECT_TRUE(check.fileRead || c.bytes.empty());
    // A non-empty refusal text selects this branch. A file refused for its own content must report
    // no warnings and leave the size and depth at 0, and the checks for accepted files are
    // skipped.
    if (*c.refusal) {
      EXPECT_FALSE(check.drawable);
      EXPECT_NE(check.reason.find(c.refusal), std::string::npos) << check.reason;
      EXPECT_TRUE(check.warnings.empty());
      EXPECT_EQ(check.width, 0);
      EXPECT_EQ(check.bitsPerPixel, 0);
      continue;
    }
    EXPECT_TRUE(check.drawable);
    EXPECT_EQ(check.reason, "");
    if (*c.warning) {
      // ASSERT rather than EXPECT, since the next line indexes the first warning and must not run
      // on an empty list.
      ASSERT_EQ(check.warnings.size(), 1u);
      EXPECT_NE(check.warnings[0].find(c.warning), std::string::npos) << check.warnings[0];
    } else {
      // The streamed message is evaluated only when the expectation fails, and then the list has
      // an element to print.
      EXPECT_TRUE(check.warnings.empty()) << check.warnings[0];
    }
    EXPECT_EQ(check.width, c.width);
    EXPECT_EQ(check.height, c.height);
    EXPECT_EQ(check.bitsPerPixel, c.bitsPerPixel);
  }
}

TEST(PictureCheck, WarnsWhenThePictureDoesNotFitTheScreen) {
  Checker checker;
  rarido::SetGraphicsMode(checker.lib, 19);  // 320 x 200
  const Bytes screenSized = Bmp(320, 200, 8, 0);
  // Drawn at (0, 0), this image covers columns 1 to 320, one past the last column of a screen 320
  // wide.
  const Bytes offset = Gif(Image(1, 0, 320, 200));  // the image's own offset moves it right
  const struct {
    const char* what;
    // A reference to one of the two vectors above, which must stay alive for as long as the table
    // is used.
    const Bytes& bytes;
    const char* name;
    int x, y;
    bool warns;
  } cases[] = {
      {"exactly the screen", screenSized, "s.bmp", 0, 0, false},
      {"one column over", screenSized, "s.bmp", 1, 0, true},
      {"one row over", screenSized, "s.bmp", 0, 1, true},
      {"left of the screen", screenSized, "s.bmp", -1, 0, true},
      {"the image's own offset", offset, "o.gif", 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureCheck check = checker.Check(c.name, c.bytes, c.x, c.y);
    EXPECT_TRUE(check.drawable) << check.reason;
    ASSERT_EQ(check.warnings.size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_NE(check.warnings[0].find("does not fit the 320 x 200 screen"), std::string::npos);
    }
  }
  // Without a position there is nothing to fit.
  checker.Check("s.bmp", screenSized);
  EXPECT_TRUE(CheckPicture(checker.lib, "s.bmp").warnings.empty());
}

TEST(PictureCheck, RefusesScreensThatDoNotShowThePixelsRight) {
  // Marks the cases that never set a graphics mode. It is not passed to SetGraphicsMode.
  constexpr int16_t kNoMode = -1;
  const struct {
    const char* what;
    const char* name;
    Bytes bytes;
    int16_t mode;
    const char* refusal;  // "" when the screen shows the picture
  } cases[] = {
      {"GIF, no mode yet", "g.gif", Fixture("gif87_netpbm.gif"), kNoMode, ""},
      {"GIF, 256 colours", "g.gif", Fixture("gif87_netpbm.gif"), 0x101, ""},
      {"GIF, 16 colours", "g.gif", Fixture("gif87_netpbm.gif"), 18, ""},
      {"GIF, 16-bit", "g.gif", Fixture("gif87_netpbm.gif"), 0x111, "writes palette indices as colours"},
      {"GIF, 15-bit", "g.gif", Fixture("gif87_netpbm.gif"), 0x110, "writes palette indices as colours"},
      {"8-bit BMP, 16-bit", "b.bmp", Fixture("bmp_8_magick.bmp"), 0x111, ""},
      {"24-bit BMP, no mode yet", "b.bmp", Fixture("bmp_24_netpbm.bmp"), kNoMode, ""},
      {"24-bit BMP, 16-bit", "b.bmp", Fixture("bmp_24_netpbm.bmp"), 0x111, ""},
      {"24-bit BMP, 15-bit", "b.bmp", Fixture("bmp_24_netpbm.bmp"), 0x110, ""},
      {"24-bit BMP, 256 colours", "b.bmp", Fixture("bmp_24_netpbm.bmp"), 0x101,
       "24-bit pixels are drawn on 15- and 16-bit screens only"},
      {"24-bit BMP, 16 colours", "b.bmp", Fixture("bmp_24_netpbm.bmp"), 18,
       "24-bit pixels are drawn on 15- and 16-bit screens only"},
      {"16-bit QBP, 16-bit", "q.qbp", Qbp("QBP V1.0", 16, 3, 2, 12), 0x111, ""},
      {"16-bit QBP, 15-bit", "q.qbp", Qbp("QBP V1.0", 16, 3, 2, 12), 0x110,
       "a 16-bit picture is drawn right on a 16-bit screen only"},
      {"16-bit QBP, 256 colours", "q.qbp", Qbp("QBP V1.0", 16, 3, 2, 12), 0x101,
       "a 16-bit picture is drawn right on a 16-bit screen only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine for each case, so the mode set by one case cannot carry over into the next,
    // least of all into those that need no mode at all.
    Checker checker;
    if (c.mode != kNoMode) rarido::SetGraphicsMode(checker.lib, c.mode);
    const PictureCheck check = checker.Check(c.name, c.bytes);
    EXPECT_TRUE(check.fileRead);
    EXPECT_EQ(check.drawable, !*c.refusal);
    // Searching for an empty text succeeds at position 0, so this line only constrains the refused
    // cases.
    EXPECT_NE(check.reason.find(c.refusal), std::string::npos) << check.reason;
    // Differs from a refusal for the file's own format, where the first test expects a width of 0.
    // Here the file was understood and only the screen is unsuitable.
    EXPECT_GT(check.width, 0) << "a picture refused for the screen keeps its size";
  }
}

TEST(PictureCheck, AMissingFolderOrEmptyFileIsNotDrawableAndNothingIsCreatedOrDeleted) {
  Checker checker;
  testing_support::TemporaryDrive& drive = checker.test.drive;
  drive.WriteFile("empty.gif", "");
  // Writing a file below it turns pics/x.gif into a folder with a picture's extension, which the
  // last case then checks.
  drive.WriteFile("pics/x.gif/keep", "");
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"missing.gif", "no such file on the drive"},    {"nofolder/missing.gif", "no such file on the drive"},
      {"../outside.gif", "no such file on the drive"}, {"EMPTY.GIF", "the file is empty"},
      {"pics/x.gif", "a folder, not a picture file"},
  };
  // Uses the overload without a position and writes nothing itself, so the drive holds just the
  // two entries made above. EMPTY.GIF has to find empty.gif, which shows that names are matched
  // without regard to case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const PictureCheck check = CheckPicture(checker.lib, c.path);
    EXPECT_FALSE(check.drawable);
    EXPECT_FALSE(check.fileRead);
    // Compares the complete reason, not a part of it as the tests above do.
    EXPECT_EQ(check.reason, c.reason);
  }
  // The two lines guard against side effects: looking up a missing name must not create it, and
  // checking an empty file must not remove it.
  EXPECT_FALSE(drive.Exists("missing.gif"));
  EXPECT_TRUE(drive.Exists("empty.gif"));
}

// A binary PPM as the fixture script writes it.
struct Ppm {
  // Three bytes per pixel in the order red, green, blue, row by row from the top.
  int width = 0, height = 0;
  Bytes rgb;
};
Ppm ReadPpm(const std::string& name) {
  const Bytes bytes = Fixture(name);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  Ppm ppm;
  std::string magic;
  int maximum = 0;
  in >> magic >> ppm.width >> ppm.height >> maximum;
  in.get();
  // Counts the pixels back from the end of the file, so the length of the text header does not
  // matter, but nothing may follow the pixels. A 33 x 21 picture takes the last 2079 bytes.
  ppm.rgb.assign(bytes.end() - 3 * ppm.width * ppm.height, bytes.end());
  return ppm;
}

// The readers that are not changing: what the check accepts draws exactly,
// and the icon it refuses for its layout does not.
TEST(PictureCheck, AcceptedIconAndGifDrawTheSourceAndARefusedIconDoesNot) {
  const struct {
    const char* picture;
    const char* source;
    // Serves twice: as the expected verdict of the check and as whether the drawn pixels must
    // equal the source.
    bool exact;
  } cases[] = {
      {"ico_six_magick.ico", "sixteen_32x32.ppm", true},
      {"gif87_netpbm.gif", "many_33x21.ppm", true},
      {"ico_16_magick.ico", "sixteen_32x32.ppm", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    Checker checker;
    Library& library = checker.lib;
    rarido::SetGraphicsMode(library, 0x101);
    // Has to come before LoadPicture, because Check is also what puts the file on the drive.
    EXPECT_EQ(checker.Check(c.picture, Fixture(c.picture)).drawable, c.exact);
    // Loads the refused icon too, to show that the refusal is justified. The position is away from
    // the corner, and the 5 and 7 must match the offsets in the GetPixel call below.
    rarido::LoadPicture(library, 5, 7, c.picture);
    const Ppm source = ReadPpm(c.source);
    int wrong = 0;
    for (int y = 0; y < source.height; ++y) {
      for (int x = 0; x < source.width; ++x) {
        int16_t index = 0, red = 0, green = 0, blue = 0;
        rarido::GetPixel(library, static_cast<int16_t>(5 + x), static_cast<int16_t>(7 + y), index);
        // Compares colours through the palette instead of raw indices, since the picture's colour
        // numbering need not match anything in the PPM.
        rarido::GetPaletteEntry(library, index, red, green, blue);
        // Pixel (1, 2) of a picture 33 wide starts at byte 3 * (2 * 33 + 1) = 201.
        const uint8_t* expected = &source.rgb[3 * static_cast<size_t>(y * source.width + x)];
        if (red != expected[0] || green != expected[1] || blue != expected[2]) ++wrong;
      }
    }
    if (c.exact) {
      EXPECT_EQ(wrong, 0);
    } else {
      // More than half must differ, 513 or more of the 1024 pixels in a 32 x 32 icon, so a few
      // stray mismatches would not count as proof of a wrong layout.
      EXPECT_GT(wrong, source.width * source.height / 2);
    }
  }
}

}  // namespace
}  // namespace rarido
