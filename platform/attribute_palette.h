#pragma once
// The 16 palette registers of the VGA attribute controller, through which the
// 4-bit pixel values of the text and 16-colour modes pick their DAC entries.

#include <array>
#include <cstdint>

namespace rarido::platform {

class AttributePalette {
 public:
  AttributePalette() { Reset(); }

  // The BIOS defaults of every mode set.
  void Reset();
  uint8_t Entry(int index) const { return registers_[index & 0x0F]; }
  // Registers hold 6 bits.
  void SetEntry(int index, uint8_t value) { registers_[index & 0x0F] = value & 0x3F; }

 private:
  std::array<uint8_t, 16> registers_{};
};

}  // namespace rarido::platform
