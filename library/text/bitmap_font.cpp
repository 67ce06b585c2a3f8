// LoadBitmapFont: the BIOS character tables through INT 10h AX = 1130h, or a
// font file copied into fontTable.

#include <array>
#include <cstdint>
#include <memory>

#include "library/text/text.h"
#include "platform/ascii_case.h"
#include "platform/dos_files.h"

namespace rarido {

namespace {

// INT 10h AX = 1130h, BH: which character table to point ES:BP at.
constexpr uint16_t kGetFontInformation = 0x1130;
constexpr uint8_t kBiosTable8x8 = 3;
constexpr uint8_t kBiosTable8x16 = 6;

// Glyph pictures are one byte per row and characters stand 8 pixels apart,
// so only 8-pixel cells of 1 to 16 rows fit the 4096-byte table.
constexpr int kFontCellWidth = 8;
constexpr int kMaxFontCellHeight = 16;

void LoadBiosFont(Library& lib, uint8_t table, int16_t cellHeight) {
  lib.gs.glyphWidth = kFontCellWidth;
  lib.gs.glyphHeight = cellHeight;
  lib.regs.ax = kGetFontInformation;
  lib.regs.SetBh(table);
  lib.machine.CallInterrupt(0x10, lib.regs);
  lib.gs.fontSegment = static_cast<int16_t>(lib.regs.es);
  lib.gs.fontOffset = static_cast<int16_t>(lib.regs.bp);
  // The BIOS returned the table offset in BP; the display driver finds
  // GraphicsState through it.
  lib.regs.bp = kGraphicsStateOffset;
}

void LoadFontFile(Library& lib, const std::string& name) {
  std::unique_ptr<platform::DosFile> file = OpenPresentFile(lib, name);
  if (!file) return;
  // A short file reads its missing bytes as 0.
  std::array<uint8_t, kFontFileHeaderSize + kFontTableBytes> bytes{};
  file->ReadAt(0, bytes);
  file->Close();
  const int width = bytes[0];
  const int height = bytes[1];
  if (width != kFontCellWidth || height < 1 || height > kMaxFontCellHeight) return;
  const platform::FarAddress table = lib.FontTable();
  lib.machine.memory().WriteBlock(table.Linear(),
                                  std::span<const uint8_t>(bytes).subspan(kFontFileHeaderSize));
  lib.gs.glyphWidth = static_cast<int16_t>(width);
  lib.gs.glyphHeight = static_cast<int16_t>(height);
  lib.gs.fontSegment = static_cast<int16_t>(table.segment);
  lib.gs.fontOffset = static_cast<int16_t>(table.offset);
}

}  // namespace

BitmapFont CurrentFont(const Library& lib) {
  return {lib.gs.glyphWidth,
          lib.gs.glyphHeight,
          {static_cast<uint16_t>(lib.gs.fontSegment), static_cast<uint16_t>(lib.gs.fontOffset)}};
}

void LoadBitmapFont(Library& lib, const std::string& name) {
  const std::string word = platform::AsciiUpper(name);
  if (word == "8X8") {
    LoadBiosFont(lib, kBiosTable8x8, 8);
  } else if (word == "8X16") {
    LoadBiosFont(lib, kBiosTable8x16, 16);
  } else {
    LoadFontFile(lib, name);
  }
}

}  // namespace rarido
