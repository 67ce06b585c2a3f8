#include <cstring>

#include "library/device/device.h"

namespace rarido {

void CallDisplayDriver(Library& lib) { lib.machine.CallInterrupt(0xC2, lib.regs); }

int16_t FillColour(const Library& lib) {
  uint16_t value = 0;
  std::memcpy(&value, lib.gs.driverScratch + kScratchFillColour, sizeof(value));
  return static_cast<int16_t>(value);
}

void SetFillColour(Library& lib, int16_t colour) {
  const auto value = static_cast<uint16_t>(colour);
  lib.gs.driverScratch[kScratchFillColour] = static_cast<uint8_t>(value & 0xFF);
  lib.gs.driverScratch[kScratchFillColour + 1] = static_cast<uint8_t>(value >> 8);
}

namespace {

// Strings start 59 bytes into the area, so that the pixels after a picture's
// 5-byte header lie on a 64-byte boundary like the scan lines they are copied
// to: bulk copies between equally aligned blocks are much faster.
constexpr uint16_t kStringStart = 59;
constexpr size_t kStringRoom = kTransferSize - kStringStart;

std::span<uint8_t> TransferArea(Library& lib) {
  const platform::FarAddress area{platform::kProgramDataSegment,
                                  static_cast<uint16_t>(kTransferOffset + kStringStart)};
  return lib.machine.memory().Ram(area.Linear(), kStringRoom);
}

}  // namespace

void PointAtTransfer(Library& lib, size_t size) {
  // Strings of the system hold at most 32,767 bytes; the area takes more, and
  // anything it cannot take is refused as the runtime refuses a too-long string.
  if (size > kStringRoom) lib.machine.EndProgram("Out of string space", 1);
  lib.regs.ds = platform::kProgramDataSegment;
  lib.regs.si = kTransferOffset + kStringStart;
}

void CopyToTransfer(Library& lib, const std::string& bytes) {
  PointAtTransfer(lib, bytes.size());
  std::memcpy(TransferArea(lib).data(), bytes.data(), bytes.size());
}

void CopyFromTransfer(Library& lib, std::string& bytes) {
  const size_t length = std::min<size_t>(bytes.size(), kStringRoom);
  std::memcpy(bytes.data(), TransferArea(lib).data(), length);
}

}  // namespace rarido
