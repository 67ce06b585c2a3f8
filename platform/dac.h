#pragma once
// The VGA DAC: 256 colour registers of 6-bit red, green, blue, the pixel mask
// and the read and write address sequences of ports 3C7h, 3C8h and 3C9h.

#include <array>
#include <cstdint>

#include "platform/frame.h"

namespace rarido::platform {

class Dac {
 public:
  Dac();

  Rgb Entry(int index) const { return entries_[index & 0xFF]; }
  void SetEntry(int index, Rgb sixBit);
  uint8_t PixelMask() const { return pixelMask_; }

  // Port 3C6h.
  uint8_t ReadPixelMask() const { return pixelMask_; }
  void WritePixelMask(uint8_t value) { pixelMask_ = value; }
  // Port 3C7h: write sets the read index; read gives the DAC state (3 after a
  // read index was set, 0 after a write index).
  void WriteReadIndex(uint8_t index);
  uint8_t ReadState() const { return lastIndexWasRead_ ? 0x03 : 0x00; }
  // Port 3C8h: write sets the write index; read gives it back.
  void WriteWriteIndex(uint8_t index);
  uint8_t ReadWriteIndex() const { return writeIndex_; }
  // Port 3C9h: red, green, blue of the entry at the index, which advances
  // after the third access.
  uint8_t ReadData();
  void WriteData(uint8_t value);

  // The BIOS's defaults: the 64 colours of the EGA's rgbRGB scheme in entries
  // 0..63 for the text and 16-colour modes (entries 64..255 black), and the
  // standard 256-colour palette for the 8-bit modes. Both set the mask to FFh.
  void LoadEgaColours();
  void LoadDefault256();

 private:
  std::array<Rgb, 256> entries_{};
  uint8_t pixelMask_ = 0xFF;
  uint8_t readIndex_ = 0;
  uint8_t writeIndex_ = 0;
  int readComponent_ = 0;
  int writeComponent_ = 0;
  std::array<uint8_t, 3> pendingWrite_{};
  bool lastIndexWasRead_ = false;
};

// The 16 standard colours (black, blue, green, cyan, red, magenta, brown,
// light grey, then their bright forms) as 6-bit levels.
Rgb StandardColour(int index);

}  // namespace rarido::platform
