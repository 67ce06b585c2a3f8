#pragma once
// The state of the video card that the device files share: video memory, the
// DAC, the attribute palette, the BIOS fonts, the current mode, the window
// position and the display start.

#include <cstdint>
#include <vector>

#include "platform/attribute_palette.h"
#include "platform/bios_fonts.h"
#include "platform/dac.h"
#include "platform/int10_modes.h"
#include "platform/picture_changes.h"
#include "platform/planar.h"
#include "platform/video.h"

namespace rarido::platform {

class Clock;
class Memory;

// The video BIOS ROM at C000:0000: signature, the VESA OEM string and mode
// list, then the character tables (the 8 x 8 codes 128..255 directly after
// codes 0..127).
inline constexpr uint16_t kRomSize = 0x8000;
inline constexpr uint16_t kRomOemString = 0x0040;
inline constexpr uint16_t kRomModeList = 0x0080;
inline constexpr uint16_t kRomFont8x8 = 0x0400;
inline constexpr uint16_t kRomFont8x16 = 0x1000;

// The text screen's memory: 32 KB at B800:0000 in main memory.
inline constexpr uint32_t kTextMemoryStart = 0xB8000;
inline constexpr uint32_t kTextMemorySize = 0x8000;

// Video memory offset of pixel `pixel` of scan line `line`: in planar modes
// the offset within each plane.
inline uint64_t StartOffset(const ModeGeometry& mode, uint16_t pixel, uint16_t line) {
  const uint64_t lineStart = static_cast<uint64_t>(line) * static_cast<uint64_t>(mode.BytesPerLine());
  if (mode.layout == MemoryLayout::Planar) return lineStart + pixel / 8;
  return lineStart + static_cast<uint64_t>(pixel) * static_cast<uint64_t>(mode.BytesPerPixel());
}

struct VideoState {
  VideoState(Memory& memory, Clock& clock, VideoSettings settings);

  uint32_t GranularityBytes() const { return static_cast<uint32_t>(settings.granularityKB) * 1024; }
  // Moves window A and renews its view; a mode change calls it after setting
  // the mode, since only the linear modes bank the window.
  void SetWindowPosition(uint16_t position);
  uint32_t DisplayStart() const;

  Memory& memory;
  Clock& clock;
  VideoSettings settings;
  std::vector<uint8_t> videoMemory;
  Dac dac;
  AttributePalette attributes;
  BiosFontTables fonts;
  PlanarGraphics planar;
  ModeGeometry mode;
  uint16_t windowPosition = 0;  // window A, in granularity units
  WindowView window;
  uint16_t displayStartPixel = 0;
  uint16_t displayStartLine = 0;
  std::vector<uint16_t> vesaModes;  // the modes the VESA BIOS lists
};

// The video card's private state is the shared one.
struct Video::State : VideoState {
  using VideoState::VideoState;
  PictureChanges pictureChanges;
};

}  // namespace rarido::platform
