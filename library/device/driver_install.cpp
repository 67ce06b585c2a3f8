#include <algorithm>
#include <cstring>

#include "library/device/device.h"
#include "library/device/display_driver.h"
#include "library/device/driver_image.h"
#include "platform/text_screen.h"

namespace rarido {

namespace {

// Value of one hexadecimal digit pair: the leading hexadecimal digits count,
// so "1G" is 1 and a pair without a leading digit is 0.
uint8_t PairValue(char high, char low) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  const int h = digit(high);
  if (h < 0) return 0;
  const int l = digit(low);
  if (l < 0) return static_cast<uint8_t>(h);
  return static_cast<uint8_t>(h * 16 + l);
}

}  // namespace

void HexToBytes(const std::string& hex, std::string& out) {
  // Half the length rounded to the nearest integer, halves to even; an odd
  // text thus leaves a final space where it rounds up.
  size_t count = hex.size() / 2;
  if (hex.size() % 2 == 1 && count % 2 == 1) ++count;
  out.assign(count, ' ');
  for (size_t i = 0; i < hex.size() / 2 && i < count; ++i)
    out[i] = static_cast<char>(PairValue(hex[2 * i], hex[2 * i + 1]));
}

void InstallDisplayDriver(Library& lib) {
  platform::Machine& machine = lib.machine;
  if (lib.driverInstallMarker != kDriverInstallGuard) {
    lib.regs.ax = 0x0003;
    machine.CallInterrupt(0x10, lib.regs);
    const std::string message = "Sub gesperrt!";
    machine.text().Print(message);
    machine.EndProgram(message, 1);
  }
  const driver::DriverVariant variant = driver::VariantFor(lib.gs.bitsPerPixel);
  std::string image;
  HexToBytes(driver::DriverHexText(variant), image);

  const platform::FarAddress buffer{platform::kProgramDataSegment, kDriverBufferOffset};
  std::span<uint8_t> bytes = machine.memory().Ram(buffer.Linear(), kDriverBufferSize);
  std::memset(bytes.data(), ' ', bytes.size());
  std::memcpy(bytes.data(), image.data(), std::min(image.size(), bytes.size()));

  machine.RegisterHandler(buffer, driver::MakeDriverHandler(machine, buffer, variant));
  lib.driverGeneration = machine.HandlerGeneration();
  lib.driverBitsPerPixel = lib.gs.bitsPerPixel;

  lib.regs.ax = 0x25C2;
  lib.regs.ds = buffer.segment;
  lib.regs.dx = buffer.offset;
  machine.CallInterrupt(0x21, lib.regs);
}

}  // namespace rarido
