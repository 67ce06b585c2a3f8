/*
 * Reads the size, depth and table position of a bitmap into one BmpHeader, whichever header kind
 * the file has. The header's own length field picks the field offsets; nothing is checked for
 * being drawable, which is left to the caller.
 */
#include "library/images/bmp_header.h"

#include <algorithm>
#include <array>

namespace rarido {

namespace {

constexpr int64_t kDataOffsetAt = 10;
constexpr int64_t kHeaderBytesAt = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kShortOs2HeaderBytes = 16;
// Headers whose colour table follows them: OS/2 2.x (16, 64) and every
// Windows version (40, 52, 56, 108, 124). A header of any other size is read
// as the 40-byte one, with its table at 54.
constexpr std::array<uint32_t, 7> kKnownHeaderBytes = {16, 40, 52, 56, 64, 108, 124};
constexpr int64_t kDefaultTableAt = 54;

}  // namespace

std::optional<BmpHeader> ReadBmpHeader(PictureFile& file) {
  std::optional<uint32_t> headerBytes = file.Uint32At(kHeaderBytesAt);
  if (!headerBytes) return std::nullopt;
  BmpHeader header;
  // An unreadable offset becomes 0, which lies before any colour table, so ReadBmp places the rows
  // right after the table.
  header.dataOffset = file.Uint32At(kDataOffsetAt).value_or(0);

  if (*headerBytes == kCoreHeaderBytes) {
    std::optional<uint16_t> width = file.Uint16At(18);
    std::optional<uint16_t> height = file.Uint16At(20);
    std::optional<uint16_t> depth = file.Uint16At(24);
    if (!width || !height || !depth) return std::nullopt;
    // These 16-bit fields are unsigned, so the height is never negative and the rows count as
    // bottom row first.
    header.width = *width;
    header.height = *height;
    header.depth = *depth;
    header.colourTableAt = kHeaderBytesAt + kCoreHeaderBytes;
    header.colourEntryBytes = 3;
    return header;
  }

  std::optional<uint32_t> width = file.Uint32At(18);
  std::optional<uint32_t> height = file.Uint32At(22);
  std::optional<uint16_t> depth = file.Uint16At(28);
  if (!width || !height || !depth) return std::nullopt;
  // The signed cast keeps a negative height: 0xFFFFFFF0 becomes -16, sixteen rows stored top row
  // first.
  header.width = static_cast<int32_t>(*width);
  header.height = static_cast<int32_t>(*height);
  header.depth = *depth;
  // The 16-byte header ends at 14 + 16 = 30, so reading these fields would take later bytes for
  // them; both stay 0.
  if (*headerBytes != kShortOs2HeaderBytes) {
    header.compression = file.Uint32At(30).value_or(0);
    header.coloursUsed = file.Uint32At(46).value_or(0);
  }
  bool known =
      std::find(kKnownHeaderBytes.begin(), kKnownHeaderBytes.end(), *headerBytes) != kKnownHeaderBytes.end();
  header.colourTableAt = known ? kHeaderBytesAt + *headerBytes : kDefaultTableAt;
  return header;
}

}  // namespace rarido
