// Palette entries set by the picture readers: the VGA DAC through ports 3C8h
// (write index) and 3C9h (red, green, blue, six bits each) and the palette
// copy in GraphicsState.

#include <algorithm>

#include "library/images/decoders.h"
#include "library/images/images.h"

namespace rarido {

namespace {
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
}  // namespace

void ApplyPictureColour(Library& lib, int16_t index, int16_t red, int16_t green, int16_t blue) {
  // The palette copy has 256 entries; any other index has no entry to set.
  if (index < 0 || index > 255) return;
  uint8_t r = static_cast<uint8_t>(red);
  uint8_t g = static_cast<uint8_t>(green);
  uint8_t b = static_cast<uint8_t>(blue);
  lib.machine.Out(kDacWriteIndexPort, static_cast<uint8_t>(index));
  lib.machine.Out(kDacDataPort, r / 4);
  lib.machine.Out(kDacDataPort, g / 4);
  lib.machine.Out(kDacDataPort, b / 4);
  uint8_t* entry = lib.gs.palette + 3 * index;
  entry[0] = r;
  entry[1] = g;
  entry[2] = b;
}

void SetDacColour(Library& lib, int index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  uint8_t values[3] = {static_cast<uint8_t>(red & 63), static_cast<uint8_t>(green & 63),
                       static_cast<uint8_t>(blue & 63)};
  lib.machine.Out(kDacWriteIndexPort, static_cast<uint8_t>(index));
  uint8_t* entry = lib.gs.palette + 3 * index;
  for (int k = 0; k < 3; ++k) {
    lib.machine.Out(kDacDataPort, values[k]);
    entry[k] = static_cast<uint8_t>(values[k] * 4);
  }
}

void ApplyColourTable(Library& lib, std::span<const uint8_t> table, size_t entrySize, size_t redAt,
                      size_t greenAt, size_t blueAt) {
  size_t entries = std::min<size_t>(table.size() / entrySize, 256);
  for (size_t i = 0; i < entries; ++i) {
    const uint8_t* entry = table.data() + i * entrySize;
    ApplyPictureColour(lib, static_cast<int16_t>(i), entry[redAt], entry[greenAt], entry[blueAt]);
  }
}

}  // namespace rarido
