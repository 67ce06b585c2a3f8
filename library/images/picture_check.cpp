// CheckPicture: reads a picture file's header as its format defines it and
// says what LoadPicture's reader would not draw as the file is, before
// anything is drawn. A refusal means the reader would draw nothing or the
// wrong pixels; a warning means it draws part of the picture.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "library/images/images.h"
#include "platform/ascii_case.h"
#include "platform/dos_files.h"

namespace rarido {

namespace {

// Little-endian fields of the file; reads past the end give 0, so every check
// first makes sure the header it reads is there.
class Fields {
 public:
  explicit Fields(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Size() const { return bytes_.size(); }
  bool Holds(size_t offset, size_t count) const { return offset <= Size() && count <= Size() - offset; }
  uint32_t U8(size_t at) const { return at < Size() ? bytes_[at] : 0; }
  uint32_t U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  std::string_view Text(size_t at, size_t count) const {
    if (!Holds(at, count)) return {};
    return {reinterpret_cast<const char*>(bytes_.data() + at), count};
  }

 private:
  std::span<const uint8_t> bytes_;
};

std::string Size(long width, long height) { return std::to_string(width) + " x " + std::to_string(height); }

PictureCheck Refused(std::string why) {
  PictureCheck check;
  check.reason = std::move(why);
  return check;
}

std::string Bits(long bits) { return std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " per pixel"; }

std::string RowsHeld(long held, long rows) {
  return "the file holds " + std::to_string(held) + " of its " + std::to_string(rows) +
         " rows; the rest is not drawn";
}

// GIF87a: the reader takes the global colour table, skips extensions and
// draws the first image, stopping after image row 479.
PictureCheck CheckGif(const Fields& f) {
  constexpr long kLastRow = 479;
  if (!f.Holds(0, 13)) return Refused("too short for a GIF header");
  if (f.Text(0, 6) == "GIF89a") return Refused("a GIF89a file: the library draws GIF87a files only");
  if (f.Text(0, 6) != "GIF87a") return Refused("not a GIF87a file");
  if (f.U8(12) != 0) {
    return Refused("a pixel aspect byte of " + std::to_string(f.U8(12)) + ": the GIF reader needs 0");
  }
  const uint32_t screenFlags = f.U8(10);
  size_t at = 13 + ((screenFlags & 0x80) ? 3 * (size_t{1} << ((screenFlags & 7) + 1)) : 0);
  for (;;) {
    if (at >= f.Size()) return Refused("the file ends before its first image");
    const uint32_t block = f.U8(at);
    if (block == 0x2C) break;
    if (block != 0x21) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02Xh", block);
      return Refused(std::string("a block of type ") + hex +
                     " before the first image: the GIF reader knows images and extensions only");
    }
    at += 2;  // introducer and label
    while (at < f.Size() && f.U8(at) != 0) at += f.U8(at) + 1;
    ++at;
  }
  if (!f.Holds(at, 10)) return Refused("the file ends inside its image descriptor");
  PictureCheck check;
  check.left = static_cast<int>(f.U16(at + 1));
  check.top = static_cast<int>(f.U16(at + 3));
  check.width = static_cast<int>(f.U16(at + 5));
  check.height = static_cast<int>(f.U16(at + 7));
  check.bitsPerPixel = 8;
  check.indexPixels = true;
  if (f.U8(at + 9) & 0x80) return Refused("a local colour table: the GIF reader uses the global one only");
  if (check.top + check.height > kLastRow + 1) {
    check.warnings.push_back("the image reaches row " + std::to_string(check.top + check.height - 1) +
                             ": only rows 0-479 are drawn");
    check.height = std::max(0L, kLastRow + 1 - check.top);
  }
  return check;
}

std::string BmpCompressionName(uint32_t compression, bool os2) {
  switch (compression) {
    case 1:
      return "RLE8 compression";
    case 2:
      return "RLE4 compression";
    case 3:
      return os2 ? "Huffman compression" : "bit-field compression";
    case 4:
      return os2 ? "RLE24 compression" : "JPEG compression";
    case 5:
      return "PNG compression";
    case 6:
      return "alpha bit-field compression";
    default:
      return "compression type " + std::to_string(compression);
  }
}

// Windows and OS/2 bitmaps: the header's own sizes, uncompressed or
// run-length rows (RLE8 at depth 8, RLE4 at depth 4), either row order.
PictureCheck CheckBmp(const Fields& f) {
  constexpr long kMaxSide = 32767;
  if (!f.Holds(0, 18) || f.Text(0, 2) != "BM") return Refused("not a BMP file");
  const uint32_t headerSize = f.U32(14);
  static constexpr uint32_t kKnownHeaders[] = {12, 16, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(kKnownHeaders), std::end(kKnownHeaders), headerSize) == std::end(kKnownHeaders)) {
    return Refused("an info header of " + std::to_string(headerSize) +
                   " bytes: the BMP reader knows 12, 16, 40, 52, 56, 64, 108 and 124");
  }
  const bool core = headerSize == 12;
  const bool os2 = headerSize == 16 || headerSize == 64;
  if (!f.Holds(14, core ? 12 : std::min<uint32_t>(headerSize, 40))) {
    return Refused("the file ends inside its info header");
  }
  const long width = core ? static_cast<long>(f.U16(18)) : f.I32(18);
  const long storedHeight = core ? static_cast<long>(f.U16(20)) : f.I32(22);
  const long depth = core ? f.U16(24) : f.U16(28);
  const uint32_t compression = headerSize >= 20 ? f.U32(30) : 0;
  const long height = std::labs(storedHeight);

  if (depth != 1 && depth != 4 && depth != 8 && depth != 24) {
    return Refused(Bits(depth) + ": the BMP reader draws 1, 4, 8 and 24");
  }
  const bool runLength = (compression == 1 && depth == 8) || (compression == 2 && depth == 4);
  if (compression != 0 && !runLength) {
    std::string what = BmpCompressionName(compression, os2);
    if (compression == 1 || compression == 2) what += " at " + Bits(depth);
    return Refused(what +
                   ": the BMP reader draws uncompressed files, RLE8 at 8 and RLE4 at 4 bits per pixel");
  }
  if (width > kMaxSide || height > kMaxSide) {
    return Refused(Size(width, storedHeight) +
                   " pixels: the BMP reader draws at most 32767 in each direction");
  }
  if (width <= 0 || height == 0) return Refused("a size of " + Size(width, storedHeight) + " pixels");

  PictureCheck check;
  check.width = static_cast<int>(width);
  check.height = static_cast<int>(height);
  check.bitsPerPixel = depth == 24 ? 24 : 8;

  // Where the rows start, as the reader finds them: the data offset when it
  // lies inside the file after the palette's start, else after the palette.
  const size_t paletteAt = 14 + headerSize;
  const size_t entrySize = core ? 3 : 4;
  const uint32_t coloursUsed = headerSize >= 40 ? f.U32(46) : 0;
  const size_t fullPalette = depth <= 8 ? size_t{1} << depth : 0;
  size_t entries = coloursUsed >= 1 && coloursUsed <= fullPalette ? coloursUsed : fullPalette;
  const size_t dataOffset = f.U32(10);
  size_t rowsAt = paletteAt + entries * entrySize;
  if (dataOffset >= paletteAt && dataOffset < f.Size()) {
    entries = std::min(entries, (dataOffset - paletteAt) / entrySize);
    rowsAt = std::max(dataOffset, paletteAt + entries * entrySize);
  }
  if (dataOffset >= f.Size()) {
    check.warnings.push_back("its pixel offset " + std::to_string(dataOffset) + " lies outside the file of " +
                             std::to_string(f.Size()) + " bytes: the rows are read after the colour table");
  }
  if (fullPalette > 0 && coloursUsed > 0 && paletteAt + uint64_t{coloursUsed} * entrySize > f.Size()) {
    check.warnings.push_back("a colour count of " + std::to_string(coloursUsed) +
                             ", more than the file holds: the reader takes " + std::to_string(entries) +
                             (entries == 1 ? " colour" : " colours"));
  }
  if (runLength) return check;
  const size_t rowLength = static_cast<size_t>((width * depth + 31) / 32 * 4);
  const long held = rowsAt >= f.Size() ? 0 : static_cast<long>((f.Size() - rowsAt) / rowLength);
  if (held < height) check.warnings.push_back(RowsHeld(held, height));
  return check;
}

// The row length the PCX reader decodes: the bytes-per-line field when it
// lies between the width and the width padded by up to three bytes, else the
// width rounded up to even.
size_t PcxRowLength(long width, uint32_t bytesPerLine) {
  if (bytesPerLine >= static_cast<uint32_t>(width) && bytesPerLine <= static_cast<uint32_t>(width) + 3) {
    return bytesPerLine;
  }
  return static_cast<size_t>(width + (width & 1));
}

// 256-colour single-plane run-length PCX (version 5), palette at the end.
PictureCheck CheckPcx(const Fields& f) {
  constexpr size_t kHeader = 128;
  constexpr size_t kPalette = 769;  // marker byte 0Ch and 256 entries
  if (!f.Holds(0, kHeader)) return Refused("too short for a PCX header");
  if (f.U8(0) != 10) return Refused("not a PCX file");
  if (f.U8(1) != 5)
    return Refused("PCX version " + std::to_string(f.U8(1)) + ": the PCX reader draws version 5");
  if (f.U8(2) != 1) {
    return Refused("encoding " + std::to_string(f.U8(2)) +
                   ": the PCX reader draws run-length files (encoding 1)");
  }
  if (f.U8(3) != 8) {
    return Refused(Bits(f.U8(3)) + ": the PCX reader draws 8-bit files");
  }
  if (f.U8(65) != 1) {
    return Refused(std::to_string(f.U8(65)) +
                   " colour planes: the PCX reader draws single-plane (256-colour) files");
  }
  const long xMin = static_cast<int16_t>(f.U16(4)), yMin = static_cast<int16_t>(f.U16(6));
  if (xMin != 0 || yMin != 0) {
    return Refused("a picture origin of (" + std::to_string(xMin) + ", " + std::to_string(yMin) +
                   "): the PCX reader takes (0, 0)");
  }
  // The reader takes Xmax and Ymax as signed numbers: from 32768 on they
  // stand for no picture.
  const long width = f.U16(8) + 1L, height = f.U16(10) + 1L;
  if (width > 32768 || height > 32768) {
    return Refused("a size of " + Size(width, height) +
                   " pixels: the PCX reader draws at most 32768 in each direction");
  }
  if (f.Size() < kHeader + kPalette || f.U8(f.Size() - kPalette) != 0x0C) {
    return Refused("no 256-colour palette at the end of the file");
  }

  PictureCheck check;
  check.width = static_cast<int>(width);
  check.height = static_cast<int>(height);
  check.bitsPerPixel = 8;
  // Decode the runs as the reader does, a run cut at the end of its row, to
  // count the rows the data holds.
  const size_t rowLength = PcxRowLength(width, f.U16(66));
  const size_t end = f.Size() - kPalette;
  long rows = 0;
  size_t filled = 0;
  for (size_t at = kHeader; at < end && rows < height;) {
    size_t count = 1;
    if (f.U8(at) >= 0xC0) {
      count = f.U8(at) - 0xC0;
      if (++at >= end) break;
    }
    ++at;
    filled += count;
    if (filled >= rowLength) {
      ++rows;
      filled = 0;
    }
  }
  if (rows < height) check.warnings.push_back(RowsHeld(rows, height));
  return check;
}

// The icon reader's fixed layout: the first directory entry, the colour table
// at 142 and the 4-bit pixels at 206, rows of nearest(w / 2) bytes. That is
// where a 16-colour bitmap icon keeps them when its 40-byte header is at 102.
PictureCheck CheckIco(const Fields& f) {
  constexpr uint32_t kHeaderAt = 102, kBitmapAt = 206;
  if (!f.Holds(0, 22)) return Refused("too short for an icon directory");
  if (f.U16(0) != 0 || (f.U16(2) != 1 && f.U16(2) != 2)) return Refused("not an icon file");
  if (f.U16(2) == 2) return Refused("a cursor file: the icon reader draws icons");
  if (f.U16(4) == 0) return Refused("an icon file without icons");
  const long width = f.U8(6) == 0 ? 256 : f.U8(6), height = f.U8(7) == 0 ? 256 : f.U8(7);
  const uint32_t colours = f.U8(8), at = f.U32(18);
  if (f.Text(at, 4) == "\x89PNG") return Refused("a PNG-compressed icon: the icon reader draws bitmap icons");
  if (width == 256 || height == 256) {
    return Refused("a " + Size(width, height) + " icon: the icon reader draws icons up to 255 x 255");
  }
  if (colours != 16) {
    return Refused((colours == 0 ? std::string("256 or more") : std::to_string(colours)) +
                   " colours in its first icon: the icon reader draws 16-colour icons");
  }
  const uint32_t directoryEnd = 6 + 16 * f.U16(4);
  if (at < directoryEnd) {
    return Refused("its first icon's bitmap at offset " + std::to_string(at) +
                   " lies inside the icon directory, which ends at " + std::to_string(directoryEnd));
  }
  if (!f.Holds(at, 40)) return Refused("the file ends before its first icon's bitmap header");
  if (f.U32(at) != 40) {
    return Refused("a bitmap header of " + std::to_string(f.U32(at)) + " bytes: the icon reader needs 40");
  }
  if (f.U16(at + 14) != 4 || f.U32(at + 16) != 0) {
    return Refused(Bits(f.U16(at + 14)) + (f.U32(at + 16) != 0 ? ", compressed" : "") +
                   ": the icon reader draws uncompressed 4-bit icons");
  }
  if (at != kHeaderAt) {
    return Refused("its first icon's bitmap header at offset " + std::to_string(at) +
                   ": the icon reader's fixed layout needs it at 102 (colour table at 142, pixels at 206)");
  }
  // The file's rows are padded to 4 bytes; the reader's are nearest(w / 2).
  const long stored = (width * 4 + 31) / 32 * 4;
  const long half = width / 2 + ((width % 2 == 1 && (width / 2) % 2 == 1) ? 1 : 0);
  if (stored != half) {
    return Refused("a width of " + std::to_string(width) + ": the icon reader takes rows of " +
                   std::to_string(half) + " bytes where the file has " + std::to_string(stored));
  }
  PictureCheck check;
  check.width = static_cast<int>(width);
  check.height = static_cast<int>(height);
  check.bitsPerPixel = 8;
  const long held = f.Size() <= kBitmapAt ? 0 : static_cast<long>((f.Size() - kBitmapAt) / stored);
  if (held < height) check.warnings.push_back(RowsHeld(held, height));
  return check;
}

PictureCheck CheckQbp(const Fields& f) {
  if (!f.Holds(0, 14)) return Refused("too short for a QBP header");
  if (f.Text(0, 8) != "QBP V1.0") return Refused("not a QBP V1.0 file");
  const long depth = static_cast<int16_t>(f.U16(8));
  const long width = static_cast<int16_t>(f.U16(10)), height = static_cast<int16_t>(f.U16(12));
  if (depth != 8 && depth != 15 && depth != 16) {
    return Refused("a depth of " + std::to_string(depth) + ": QBP holds 8, 15 or 16 bits per pixel");
  }
  if (width <= 0 || height <= 0) return Refused("a size of " + Size(width, height) + " pixels");
  PictureCheck check;
  check.width = static_cast<int>(width);
  check.height = static_cast<int>(height);
  check.bitsPerPixel = static_cast<int>(depth);
  const size_t rowBytes = static_cast<size_t>(width) * (depth == 8 ? 1 : 2);
  const long held = static_cast<long>((f.Size() - 14) / rowBytes);
  if (held < height) check.warnings.push_back(RowsHeld(held, height));
  return check;
}

PictureCheck CheckZrp(const Fields& f) {
  if (f.U8(0) != 1 && f.U8(0) != 2) {
    return Refused("a ZRP file of type " + std::to_string(f.U8(0)) + ": the ZRP reader knows types 1 and 2");
  }
  PictureCheck check;
  check.bitsPerPixel = 8;
  return check;
}

// The file's bytes through the drive, creating nothing; a reason when it is
// missing, a folder, unreadable or empty.
PictureCheck ReadDriveFile(Library& lib, const std::string& name, std::vector<uint8_t>& bytes) {
  platform::DosDrive& drive = lib.machine.drive();
  if (drive.IsDirectory(name)) return Refused("a folder, not a picture file");
  try {
    std::unique_ptr<platform::DosFile> file = drive.OpenExisting(name);
    if (!file) return Refused("no such file on the drive");
    bytes.resize(static_cast<size_t>(std::max<int64_t>(file->Length(), 0)));
    bytes.resize(file->ReadAt(0, bytes));
    file->Close();
  } catch (const platform::DosError&) {
    // A path through a missing folder or off the drive, or a file that
    // cannot be opened or read.
    if (!drive.Exists(name)) return Refused("no such file on the drive");
    return Refused("cannot be read");
  }
  if (bytes.empty()) return Refused("the file is empty");
  PictureCheck read;
  read.fileRead = true;
  return read;
}

// Checks the bytes of a file named name; the reader is chosen as LoadPicture
// chooses it, by the last three characters of the name.
PictureCheck CheckBytes(const std::string& name, std::span<const uint8_t> bytes) {
  const Fields fields(bytes);
  const std::string kind = platform::AsciiUpper(name.size() > 3 ? name.substr(name.size() - 3) : name);
  if (kind == "BMP") return CheckBmp(fields);
  // The PCX reader hands a file that starts with "B" to the BMP reader.
  if (kind == "PCX") return fields.U8(0) == 'B' ? CheckBmp(fields) : CheckPcx(fields);
  if (kind == "GIF") return CheckGif(fields);
  if (kind == "ICO") return CheckIco(fields);
  if (kind == "QBP") return CheckQbp(fields);
  if (kind == "ZRP") return CheckZrp(fields);
  return Refused("not a kind of picture the library draws (GIF, BMP, PCX, ICO, QBP, ZRP)");
}

// Why a screen of the given depth does not show the picture's pixels right,
// if it does not.
std::string ScreenRefusal(const PictureCheck& check, int screenBitsPerPixel) {
  const bool highColour = screenBitsPerPixel == 15 || screenBitsPerPixel == 16;
  if (check.bitsPerPixel == 24 && !highColour) {
    return "24-bit pixels are drawn on 15- and 16-bit screens only (such as mode &H111)";
  }
  if ((check.bitsPerPixel == 15 || check.bitsPerPixel == 16) && check.bitsPerPixel != screenBitsPerPixel) {
    return "a " + std::to_string(check.bitsPerPixel) + "-bit picture is drawn right on a " +
           std::to_string(check.bitsPerPixel) + "-bit screen only";
  }
  if (check.indexPixels && highColour) {
    return "the GIF reader writes palette indices as colours, which only a 16- or 256-colour screen shows "
           "right";
  }
  return "";
}

// The warning for a picture drawn at (x, y) that does not fit a screen of
// the given size, if it does not.
std::string CropWarning(const PictureCheck& check, int x, int y, int screenWidth, int screenHeight) {
  if (check.width <= 0 || check.height <= 0) return "";
  const long left = long{x} + check.left, top = long{y} + check.top;
  if (left >= 0 && top >= 0 && left + check.width <= screenWidth && top + check.height <= screenHeight) {
    return "";
  }
  return "the " + Size(check.width, check.height) + " picture at (" + std::to_string(left) + ", " +
         std::to_string(top) + ") does not fit the " + Size(screenWidth, screenHeight) +
         " screen: only the part on the screen is drawn";
}

struct Position {
  int x, y;
};

// A QBP file holds no palette; convert writes it beside the picture as
// NAME.pal, after the picture. A palette older than its picture is then not
// the picture's own (a save cut short, or another program's save).
std::string StalePaletteWarning(platform::DosDrive& drive, const std::string& fileName) {
  const std::string upper = platform::AsciiUpper(fileName);
  if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".QBP") != 0) return "";
  const std::string palette = fileName.substr(0, fileName.size() - 4) + ".pal";
  try {
    if (!drive.Exists(palette) || drive.IsDirectory(palette)) return "";
    if (drive.Describe(palette).modified >= drive.Describe(fileName).modified) return "";
  } catch (const platform::DosError&) {
    return "";
  }
  return palette + " is older than the picture: its colours may not be the picture's";
}

PictureCheck Check(Library& lib, const std::optional<Position>& at, const std::string& fileName) {
  std::vector<uint8_t> bytes;
  const PictureCheck read = ReadDriveFile(lib, fileName, bytes);
  if (!read.fileRead) return read;
  PictureCheck check = CheckBytes(fileName, bytes);
  if (!check.reason.empty()) check = Refused(check.reason);
  check.fileRead = true;
  if (const std::string stale = StalePaletteWarning(lib.machine.drive(), fileName); !stale.empty())
    check.warnings.push_back(stale);
  // Before a mode is set there is no screen to judge.
  if (check.reason.empty() && lib.gs.graphicsOn != 0) {
    check.reason = ScreenRefusal(check, lib.gs.bitsPerPixel);
    if (check.reason.empty() && at) {
      const std::string cropped = CropWarning(check, at->x, at->y, lib.gs.screenWidth, lib.gs.screenHeight);
      if (!cropped.empty()) check.warnings.push_back(cropped);
    }
  }
  check.drawable = check.reason.empty();
  if (!check.drawable) check.warnings.clear();
  return check;
}

}  // namespace

PictureCheck CheckPicture(Library& lib, const std::string& fileName) {
  return Check(lib, std::nullopt, fileName);
}

PictureCheck CheckPicture(Library& lib, int16_t x, int16_t y, const std::string& fileName) {
  return Check(lib, Position{x, y}, fileName);
}

}  // namespace rarido
