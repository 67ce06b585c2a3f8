// The BIOS teletype's character output. In text mode a character is a cell
// of character and attribute at B800:0000; in graphics modes the BIOS draws
// the glyph of its ROM font (8 x 8 in mode 0Eh, 8 x 16 elsewhere) into the
// video memory of page 0, ink in the colour and the rest in colour 0. In the
// direct-colour modes the colour is one of the 16 standard colours.

#include <algorithm>

#include "platform/dac.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "platform/video_state.h"

namespace rarido::platform {
namespace {

// The value of a standard colour in a direct-colour mode's pixel format.
uint32_t DirectColour(int bitsPerPixel, uint8_t colour) {
  const Rgb c = StandardColour(colour);
  switch (bitsPerPixel) {
    case 15:
      return static_cast<uint32_t>(c.red >> 1) << 10 | static_cast<uint32_t>(c.green >> 1) << 5 |
             (c.blue >> 1);
    case 16:
      return static_cast<uint32_t>(c.red >> 1) << 11 | static_cast<uint32_t>(c.green) << 5 | (c.blue >> 1);
    default:
      return static_cast<uint32_t>(ScaleDacValue(c.red)) << 16 |
             static_cast<uint32_t>(ScaleDacValue(c.green)) << 8 | ScaleDacValue(c.blue);
  }
}

void StorePixel(std::vector<uint8_t>& memory, size_t at, int bytes, uint32_t value) {
  if (at + bytes > memory.size()) return;
  for (int i = 0; i < bytes; ++i) memory[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void Video::DrawCharacter(int row, int column, uint8_t ch, uint8_t colour) {
  VideoState& s = *state_;
  const ModeGeometry& mode = s.mode;
  if (row < 0 || column < 0 || row >= mode.TextRows() || column >= mode.TextColumns()) return;
  if (mode.layout == MemoryLayout::Text) {
    const uint32_t cell = kTextMemoryStart + static_cast<uint32_t>(row * mode.TextColumns() + column) * 2;
    s.memory.Write8(cell, ch);
    s.memory.Write8(cell + 1, colour);
    return;
  }
  const int height = mode.charHeight;
  const uint8_t* glyph = height == 8 ? &s.fonts.font8x8[ch * 8] : &s.fonts.font8x16[ch * 16];
  const int left = column * 8, top = row * height;
  const int bytes = mode.BytesPerPixel();
  const uint32_t ink = mode.bitsPerPixel <= 8 ? colour : DirectColour(mode.bitsPerPixel, colour);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool set = glyph[r] & (0x80 >> c);
      if (mode.layout == MemoryLayout::Planar) {
        s.planar.WritePixel(left + c, top + r, set ? (colour & 0x0F) : 0);
      } else {
        const size_t at =
            static_cast<size_t>(top + r) * mode.BytesPerLine() + static_cast<size_t>(left + c) * bytes;
        StorePixel(s.videoMemory, at, bytes, set ? ink : 0);
      }
    }
  }
}

}  // namespace rarido::platform
