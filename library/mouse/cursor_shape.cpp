// SetMouseCursor: the built-in arrow "NORMAL" or a cursor file
// (CursorShapeFile) becomes the cursor shape, a picture string. The screen
// cursor is not redrawn; the next "ON" or moving "CTRL" draws the new shape.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "library/device/device.h"
#include "library/mouse/mouse.h"
#include "platform/ascii_case.h"
#include "platform/dos_files.h"

namespace rarido {

namespace {

// The arrow, 10 x 14 pixels, as hexadecimal text of its pixel values, one
// line per row: outline 8 and fill 15 on 8-bit and 4-bit screens.
constexpr const char* kArrow8 =
    "08080000000000000000"   // OO........
    "080F0800000000000000"   // OWO.......
    "080F0F08000000000000"   // OWWO......
    "080F0F0F080000000000"   // OWWWO.....
    "080F0F0F0F0800000000"   // OWWWWO....
    "080F0F0F0F0F08000000"   // OWWWWWO...
    "080F0F0F0F0F0F080000"   // OWWWWWWO..
    "080F0F0F0F0F0F0F0800"   // OWWWWWWWO.
    "080F0F0F0F0F0F0F0F08"   // OWWWWWWWWO
    "080F0F0F0F0F08080808"   // OWWWWWOOOO
    "080F08080F0F08000000"   // OWOOWWO...
    "08080000080F0F080000"   // OO..OWWO..
    "00000000080F0F080000"   // ....OWWO..
    "00000000000808000000";  // .....OO...

// The 15-bit (outline 294Ah, fill 7FFFh) and 16-bit (outline 528Ah, fill
// FFDFh) arrows, little-endian words. Their texts run on by seven digits,
// which the decoder turns into three bytes and a blank; only the first 280
// bytes are the shape.
constexpr const char* kArrow15 =
    "4A294A2900000000000000000000000000000000"  // OO........
    "4A29FF7F4A290000000000000000000000000000"  // OWO.......
    "4A29FF7FFF7F4A29000000000000000000000000"  // OWWO......
    "4A29FF7FFF7FFF7F4A2900000000000000000000"  // OWWWO.....
    "4A29FF7FFF7FFF7FFF7F4A290000000000000000"  // OWWWWO....
    "4A29FF7FFF7FFF7FFF7FFF7F4A29000000000000"  // OWWWWWO...
    "4A29FF7FFF7FFF7FFF7FFF7FFF7F4A2900000000"  // OWWWWWWO..
    "4A29FF7FFF7FFF7FFF7FFF7FFF7FFF7F4A290000"  // OWWWWWWWO.
    "4A29FF7FFF7FFF7FFF7FFF7FFF7FFF7FFF7F4A29"  // OWWWWWWWWO
    "4A29FF7FFF7FFF7FFF7FFF7F4A294A294A294A29"  // OWWWWWOOOO
    "4A29FF7F4A294A29FF7FFF7F4A29000000000000"  // OWOOWWO...
    "4A294A29000000004A29FF7FFF7F4A2900000000"  // OO..OWWO..
    "00000000000000004A29FF7FFF7F4A2900000000"  // ....OWWO..
    "000000000000000000004A294A29000000000000"  // .....OO...
    "0000000";                                  // fill after the last row

constexpr const char* kArrow16 =
    "8A528A5200000000000000000000000000000000"  // OO........
    "8A52DFFF8A520000000000000000000000000000"  // OWO.......
    "8A52DFFFDFFF8A52000000000000000000000000"  // OWWO......
    "8A52DFFFDFFFDFFF8A5200000000000000000000"  // OWWWO.....
    "8A52DFFFDFFFDFFFDFFF8A520000000000000000"  // OWWWWO....
    "8A52DFFFDFFFDFFFDFFFDFFF8A52000000000000"  // OWWWWWO...
    "8A52DFFFDFFFDFFFDFFFDFFFDFFF8A5200000000"  // OWWWWWWO..
    "8A52DFFFDFFFDFFFDFFFDFFFDFFFDFFF8A520000"  // OWWWWWWWO.
    "8A52DFFFDFFFDFFFDFFFDFFFDFFFDFFFDFFF8A52"  // OWWWWWWWWO
    "8A52DFFFDFFFDFFFDFFFDFFF8A528A528A528A52"  // OWWWWWOOOO
    "8A52DFFF8A528A52DFFFDFFF8A52000000000000"  // OWOOWWO...
    "8A528A52000000008A52DFFFDFFF8A5200000000"  // OO..OWWO..
    "00000000000000008A52DFFFDFFF8A5200000000"  // ....OWWO..
    "000000000000000000008A528A52000000000000"  // .....OO...
    "0000000";                                  // fill after the last row

constexpr int16_t kArrowWidth = 10;
constexpr int16_t kArrowHeight = 14;
constexpr int16_t kArrowDepth = 8;

std::string ArrowPixels(const char* hex, size_t length) {
  std::string bytes;
  HexToBytes(hex, bytes);
  bytes.resize(length);
  return bytes;
}

void LoadArrow(Library& lib) {
  lib.cursorWidth = kArrowWidth;
  lib.cursorHeight = kArrowHeight;
  lib.cursorTransparent = 0;
  lib.cursorDepth = kArrowDepth;
  const size_t pixels = static_cast<size_t>(kArrowWidth) * kArrowHeight;
  switch (lib.gs.bitsPerPixel) {
    case 4:
    case 8:
      lib.cursorImage = PictureHeader(8, kArrowWidth, kArrowHeight) + ArrowPixels(kArrow8, pixels);
      break;
    case 15:
      lib.cursorImage = PictureHeader(15, kArrowWidth, kArrowHeight) + ArrowPixels(kArrow15, 2 * pixels);
      break;
    case 16:
      lib.cursorImage = PictureHeader(16, kArrowWidth, kArrowHeight) + ArrowPixels(kArrow16, 2 * pixels);
      break;
    default:
      break;
  }
}

// CursorShapeFile: 18 header bytes, then the pixels row by row.
constexpr size_t kHeaderSize = 18;
constexpr size_t kWidthOffset = 11;
constexpr size_t kHeightOffset = 12;
constexpr size_t kTransparentOffset = 15;
constexpr size_t kDepthOffset = 17;
constexpr size_t kPictureHeaderSize = 5;
constexpr size_t kLargestString = 32767;

// A file that is cut short, has an empty shape or a shape too large for a
// picture string is not a cursor: the current shape stays.
void LoadCursorFile(Library& lib, const std::string& name) {
  std::unique_ptr<platform::DosFile> file = OpenPresentFile(lib, name);
  if (!file) return;
  std::array<uint8_t, kHeaderSize> header{};
  const size_t headerRead = file->ReadAt(0, header);
  const int width = header[kWidthOffset];
  const int height = header[kHeightOffset];
  const auto transparent =
      static_cast<int16_t>(header[kTransparentOffset] | header[kTransparentOffset + 1] << 8);
  const int depth = header[kDepthOffset];
  const size_t pixelBytes = static_cast<size_t>(width) * height * (depth == 8 ? 1 : 2);
  if (headerRead < kHeaderSize || pixelBytes == 0 || kPictureHeaderSize + pixelBytes > kLargestString) {
    file->Close();
    return;
  }
  std::string pixels(pixelBytes, '\0');
  const size_t pixelsRead =
      file->ReadAt(kHeaderSize, std::span<uint8_t>(reinterpret_cast<uint8_t*>(pixels.data()), pixels.size()));
  file->Close();
  if (pixelsRead < pixelBytes) return;
  lib.cursorWidth = static_cast<int16_t>(width);
  lib.cursorHeight = static_cast<int16_t>(height);
  lib.cursorTransparent = transparent;
  lib.cursorDepth = static_cast<int16_t>(depth);
  lib.cursorImage = PictureHeader(depth, width, height) + pixels;
}

}  // namespace

void SetMouseCursor(Library& lib, const std::string& name) {
  if (platform::AsciiUpper(name) == "NORMAL") {
    LoadArrow(lib);
  } else {
    LoadCursorFile(lib, name);
  }
}

}  // namespace rarido
