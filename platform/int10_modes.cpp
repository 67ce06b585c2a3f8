// The mode services of the video BIOS (INT 10h).
//   AH = 00h  set mode AL (bit 7: keep video memory): 03h 80 x 25 text at
//             B800:0000, 0Eh 640 x 200, 10h 640 x 350, 12h 640 x 480 with
//             four bit planes, 13h 320 x 200 with one byte per pixel
//   AH = 0Fh  get mode: AL mode, AH columns, BH page
//   AX = 1130h  font information: BH = 3 the 8 x 8 table (codes 0..127,
//             codes 128..255 right after them), BH = 4 its upper half,
//             BH = 6 the 8 x 16 table; ES:BP the table, CX bytes per
//             character, DL screen rows less one
// A mode set loads the mode's default DAC, resets the attribute palette,
// and records mode, columns, rows and character height in the BIOS data area
// (0040:0049, 004Ah, 0084h, 0085h).

#include "platform/int10_modes.h"

#include <algorithm>

#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/video_state.h"

namespace rarido::platform {
namespace {

constexpr uint8_t kKeepMemoryFlag = 0x80;
constexpr uint8_t kBlankCell[2] = {' ', 0x07};
constexpr uint8_t kVesaModeInBiosData = 0xFF;  // a VESA mode has no BIOS number

void ClearMemory(VideoState& state) {
  if (state.mode.layout == MemoryLayout::Text) {
    auto cells = state.memory.Ram(kTextMemoryStart, kTextMemorySize);
    for (size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = kBlankCell[0];
      cells[i + 1] = kBlankCell[1];
    }
  } else {
    std::fill(state.videoMemory.begin(), state.videoMemory.end(), 0);
  }
}

void RecordInBiosData(VideoState& state) {
  const uint32_t data = static_cast<uint32_t>(kBiosDataSegment) * 16;
  const ModeGeometry& mode = state.mode;
  state.memory.Write8(data + 0x49,
                      mode.number < 0x100 ? static_cast<uint8_t>(mode.number) : kVesaModeInBiosData);
  state.memory.Write16(data + 0x4A, static_cast<uint16_t>(mode.TextColumns()));
  state.memory.Write8(data + 0x84, static_cast<uint8_t>(mode.TextRows() - 1));
  state.memory.Write16(data + 0x85, static_cast<uint16_t>(mode.charHeight));
}

}  // namespace

std::optional<ModeGeometry> BiosMode(uint8_t number) {
  switch (number) {
    case 0x03:
      return ModeGeometry{0x03, MemoryLayout::Text, 640, 400, 4, 16};
    case 0x0E:
      return ModeGeometry{0x0E, MemoryLayout::Planar, 640, 200, 4, 8};
    case 0x10:
      return ModeGeometry{0x10, MemoryLayout::Planar, 640, 350, 4, 16};
    case 0x12:
      return ModeGeometry{0x12, MemoryLayout::Planar, 640, 480, 4, 16};
    case 0x13:
      return ModeGeometry{0x13, MemoryLayout::Linear, 320, 200, 8, 16};
    default:
      return std::nullopt;
  }
}

void SetMode(VideoState& state, const ModeGeometry& mode, bool clearMemory) {
  state.mode = mode;
  if (clearMemory) ClearMemory(state);
  if (mode.layout != MemoryLayout::Linear) {
    state.dac.LoadEgaColours();
  } else if (mode.bitsPerPixel == 8) {
    state.dac.LoadDefault256();
  }
  state.attributes.Reset();
  state.planar.Configure(mode.layout == MemoryLayout::Planar ? mode.width : 0,
                         mode.layout == MemoryLayout::Planar ? mode.height : 0);
  state.SetWindowPosition(0);
  state.displayStartPixel = 0;
  state.displayStartLine = 0;
  RecordInBiosData(state);
}

void HandleSetMode(VideoState& state, RegisterBlock& regs) {
  // An unknown mode leaves the card as it is, as the BIOS does.
  if (const auto mode = BiosMode(regs.al() & static_cast<uint8_t>(~kKeepMemoryFlag))) {
    SetMode(state, *mode, !(regs.al() & kKeepMemoryFlag));
  }
}

void HandleGetMode(const VideoState& state, RegisterBlock& regs) {
  regs.SetAl(state.mode.number < 0x100 ? static_cast<uint8_t>(state.mode.number) : kVesaModeInBiosData);
  regs.SetAh(static_cast<uint8_t>(state.mode.TextColumns()));
  regs.SetBh(0);
}

void HandleCharacterGenerator(const VideoState& state, RegisterBlock& regs) {
  if (regs.al() != 0x30) return;
  switch (regs.bh()) {
    case 0x03:
      regs.es = kVideoRomSegment;
      regs.bp = kRomFont8x8;
      regs.cx = 8;
      break;
    case 0x04:
      regs.es = kVideoRomSegment;
      regs.bp = kRomFont8x8 + 128 * 8;
      regs.cx = 8;
      break;
    case 0x06:
      regs.es = kVideoRomSegment;
      regs.bp = kRomFont8x16;
      regs.cx = 16;
      break;
    default:  // tables this BIOS does not carry: only the screen's font height
      regs.cx = static_cast<uint16_t>(state.mode.charHeight);
      break;
  }
  regs.SetDl(static_cast<uint8_t>(state.mode.TextRows() - 1));
}

}  // namespace rarido::platform
