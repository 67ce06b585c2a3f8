// Windows bitmaps: the reader draws 1-, 4-, 8- and 24-bit bitmaps, rows
// stored bottom row first or (negative height) top row first, uncompressed or
// run-length encoded at depths 8 and 4. The colour table and the rows are
// where the header puts them: the table after the info header, with "colours
// used" entries when that field gives 1 to 2^depth of them; the rows at the
// pixel data offset when it lies in the file after the table start (the table
// then holds no entry past it), else right after the table. Uncompressed rows
// go to DrawPicture as they are stored, fill bytes included. The writer
// stores a screen rectangle of a 16-colour or 8-bit screen with its palette.
//
// Refused, with nothing drawn and the palette unchanged: other compressions,
// other depths, and widths or heights over 32,767.
//
// Reader decisions for damaged files: a file that ends before its colour
// table is complete keeps the whole entries it has and draws nothing; one that
// ends before its last uncompressed row draws the rows it holds completely. A
// zero or negative width or a zero height draws no rows.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/device/device.h"
#include "library/images/bmp_header.h"
#include "library/images/bmp_run_length.h"
#include "library/images/decoders.h"
#include "library/images/picture_rows.h"

namespace rarido {

namespace {

constexpr int64_t kHeaderBytes = 54;
constexpr int64_t kLargestSide = 32767;

void SetMonoColours(Library& lib) {
  switch (lib.gs.bitsPerPixel) {
    case 8:
      lib.gs.monoForeColour = 1;
      lib.gs.monoBackColour = 0;
      break;
    case 15:
      lib.gs.monoForeColour = 0x7FFF;
      lib.gs.monoBackColour = 0;
      break;
    case 16:
      lib.gs.monoForeColour = static_cast<int16_t>(0xFFFF);
      lib.gs.monoBackColour = 0;
      break;
    default:
      break;
  }
}

// Compression 0 at depths 1, 4, 8 and 24, run-length at depth 8 (1) and 4
// (2), within the largest picture a 16-bit coordinate can place.
bool Drawable(const BmpHeader& header) {
  bool layout = false;
  switch (header.compression) {
    case kBmpUncompressed:
      layout = header.depth == 1 || header.depth == 4 || header.depth == 8 || header.depth == 24;
      break;
    case kBmpRunLength8:
      layout = header.depth == 8;
      break;
    case kBmpRunLength4:
      layout = header.depth == 4;
      break;
    default:
      break;
  }
  return layout && header.width <= kLargestSide && std::abs(header.height) <= kLargestSide;
}

struct TableAndRows {
  int64_t tableEntries = 0;
  int64_t rowsAt = 0;
};

// The colour table has "colours used" entries when that is 1 to 2^depth,
// else 2^depth, and never reaches past a usable data offset.
TableAndRows LocateTableAndRows(const BmpHeader& header, int64_t fileLength) {
  TableAndRows layout;
  if (header.depth <= 8) {
    int64_t full = int64_t{1} << header.depth;
    layout.tableEntries = header.coloursUsed >= 1 && header.coloursUsed <= full ? header.coloursUsed : full;
  }
  if (header.dataOffset >= header.colourTableAt && header.dataOffset < fileLength) {
    layout.tableEntries = std::min<int64_t>(
        layout.tableEntries, (header.dataOffset - header.colourTableAt) / header.colourEntryBytes);
    layout.rowsAt = header.dataOffset;
  } else {
    layout.rowsAt = header.colourTableAt + layout.tableEntries * header.colourEntryBytes;
  }
  return layout;
}

// Uncompressed rows, each as long as width x depth bits rounded up to whole
// 4-byte units, drawn as stored.
void DrawStoredRows(Library& lib, PictureFile& file, int64_t start, uint8_t depth,
                    const BmpLinePlacement& placement) {
  int64_t rowLength = (int64_t{placement.width} * depth + 31) / 32 * 4;
  std::vector<uint8_t> row(static_cast<size_t>(rowLength));
  for (int32_t k = 0; k < placement.lines; ++k) {
    int32_t r = placement.firstRow + k * placement.step;
    if (RowOffScreen(lib, r)) continue;
    if (!file.ReadAt(start + k * rowLength, row)) return;
    DrawPixels(lib, placement.x, r, depth, placement.width, 1, row);
  }
}

}  // namespace

void WriteBytes(platform::DosFile& file, int64_t& position, std::string_view bytes) {
  file.WriteAt(position,
               std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  position += static_cast<int64_t>(bytes.size());
}

void ReadBmp(Library& lib, int16_t x, int16_t y, PictureFile& file) {
  std::array<uint8_t, 2> signature{};
  if (!file.ReadAt(0, signature) || signature[0] != 'B' || signature[1] != 'M') return;
  std::optional<BmpHeader> header = ReadBmpHeader(file);
  if (!header || !Drawable(*header)) return;
  uint8_t depth = static_cast<uint8_t>(header->depth);

  TableAndRows layout = LocateTableAndRows(*header, file.Length());
  if (layout.tableEntries > 0) {
    std::vector<uint8_t> table(static_cast<size_t>(layout.tableEntries * header->colourEntryBytes));
    size_t got = file.ReadUpTo(header->colourTableAt, table);
    ApplyColourTable(lib, std::span<const uint8_t>(table.data(), got),
                     static_cast<size_t>(header->colourEntryBytes), 2, 1, 0);
    if (got < table.size()) return;
  }
  if (depth == 1) SetMonoColours(lib);
  if (header->width <= 0 || header->height == 0) return;

  BmpLinePlacement placement;
  placement.x = x;
  placement.width = static_cast<int32_t>(header->width);
  placement.lines = static_cast<int32_t>(std::abs(header->height));
  bool topDown = header->height < 0;
  placement.firstRow = topDown ? y : int32_t{y} + placement.lines - 1;
  placement.step = topDown ? 1 : -1;
  if (header->compression == kBmpUncompressed) {
    DrawStoredRows(lib, file, layout.rowsAt, depth, placement);
  } else {
    DrawBmpRunLength(lib, file, layout.rowsAt, depth, placement);
  }
}

void WriteBmp(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, platform::DosFile& file) {
  int depth = lib.gs.bitsPerPixel;
  // Only 16-colour and 8-bit screens have a palette a bitmap can carry.
  if (depth != 4 && depth != 8) return;
  int32_t width = int32_t{x2} - x1 + 1;
  int32_t height = int32_t{y2} - y1 + 1;
  if (width <= 0 || height <= 0) return;

  std::string bottomRow;
  CapturePicture(lib, x1, y2, x2, y2, bottomRow);
  size_t pixelBytes = bottomRow.size() > kPictureHeaderBytes ? bottomRow.size() - kPictureHeaderBytes : 0;
  uint32_t rowLength = static_cast<uint32_t>((pixelBytes + 3) / 4 * 4);
  uint32_t entries = 1u << depth;
  uint32_t dataOffset = static_cast<uint32_t>(kHeaderBytes) + 4 * entries;

  std::string header = "BM";
  PutUint32(header, dataOffset + static_cast<uint32_t>(height) * rowLength);
  PutUint32(header, 0);
  PutUint32(header, dataOffset);
  PutUint32(header, 40);
  PutUint32(header, static_cast<uint32_t>(width));
  PutUint32(header, static_cast<uint32_t>(height));
  PutUint16(header, 1);
  PutUint16(header, static_cast<uint32_t>(depth));
  PutUint32(header, 0);     // compression
  PutUint32(header, 0);     // image size
  PutUint32(header, 2834);  // pixels per metre
  PutUint32(header, 2834);
  PutUint32(header, 0);  // colours used
  PutUint32(header, 0);  // important colours
  for (uint32_t i = 0; i < entries; ++i) {
    int16_t red = 0, green = 0, blue = 0;
    GetPaletteEntry(lib, static_cast<int16_t>(i), red, green, blue);
    header.push_back(static_cast<char>(blue));
    header.push_back(static_cast<char>(green));
    header.push_back(static_cast<char>(red));
    header.push_back('\0');
  }
  int64_t position = 0;
  WriteBytes(file, position, header);

  for (int32_t r = y2; r >= y1; --r) {
    std::string row;
    if (r == y2) {
      row = std::move(bottomRow);
    } else {
      CapturePicture(lib, x1, static_cast<int16_t>(r), x2, static_cast<int16_t>(r), row);
    }
    row.erase(0, std::min<size_t>(row.size(), kPictureHeaderBytes));
    row.resize((row.size() + 3) / 4 * 4, ' ');
    WriteBytes(file, position, row);
  }
}

}  // namespace rarido
