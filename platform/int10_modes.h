#pragma once
// The video modes the BIOS and the VESA BIOS set, and the mode services of
// INT 10h (AH = 00h set mode, 0Fh get mode, AX = 1130h font information).

#include <cstdint>
#include <optional>

namespace rarido::platform {

struct RegisterBlock;
struct VideoState;

enum class MemoryLayout { Text, Planar, Linear };

struct ModeGeometry {
  uint16_t number = 0x03;
  MemoryLayout layout = MemoryLayout::Text;
  int width = 640;  // pixels (text: the 80 x 25 cells at 8 x 16)
  int height = 400;
  int bitsPerPixel = 4;
  int charHeight = 16;  // rows of the BIOS font the teletype draws with

  int BytesPerPixel() const { return (bitsPerPixel + 7) / 8; }
  // Linear modes: bytes of one scan line; planar modes: bytes of one line of
  // one plane.
  int BytesPerLine() const { return layout == MemoryLayout::Planar ? width / 8 : width * BytesPerPixel(); }
  int TextColumns() const { return width / 8; }
  int TextRows() const { return layout == MemoryLayout::Text ? 25 : height / charHeight; }
};

// The standard BIOS modes 03h, 0Eh, 10h, 12h and 13h.
std::optional<ModeGeometry> BiosMode(uint8_t number);

// Switches to the mode: clears its memory unless told not to, loads the
// mode's default DAC, resets the attribute palette, the window position and
// the display start, and records the mode in the BIOS data area.
void SetMode(VideoState& state, const ModeGeometry& mode, bool clearMemory);

// INT 10h AH = 00h, 0Fh and 11h.
void HandleSetMode(VideoState& state, RegisterBlock& regs);
void HandleGetMode(const VideoState& state, RegisterBlock& regs);
void HandleCharacterGenerator(const VideoState& state, RegisterBlock& regs);

}  // namespace rarido::platform
