// The attribute controller's palette registers 00h..0Fh. Each maps a 4-bit
// pixel (or text colour) to a 6-bit DAC index; the BIOS loads the EGA
// arrangement, which sends colour 6 to the brown of entry 14h and the bright
// colours 8..15 to entries 38h..3Fh.

#include "platform/attribute_palette.h"

namespace rarido::platform {
namespace {

constexpr std::array<uint8_t, 16> kBiosDefaults = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
};

}  // namespace

void AttributePalette::Reset() { registers_ = kBiosDefaults; }

}  // namespace rarido::platform
