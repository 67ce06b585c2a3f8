#pragma once
// WritePixel and ReadPixel done in place of the interrupt C2h call, for
// PutPixel and GetPixel in driver modes. The call is skipped only while it
// would certainly run the installed driver's own routine with the library's
// own settings: vector C2h still holds the driver buffer's address, no
// handler was registered or removed since the install, the function's
// dispatch entry in memory is as installed and BP holds GraphicsState's
// offset. The pixel must also lie on the active page in the bank currentBank
// names, with the window showing that bank. Otherwise the caller makes the
// call, which then selects the bank or does whatever the program arranged.
// GraphicsState is read in place at every pixel, and the registers and
// segments end as the interrupt leaves them.

#include <cstdint>

#include "library/device/driver_access.h"
#include "library/device/driver_image.h"
#include "library/library.h"

namespace rarido::driver {

inline constexpr int kWritePixelFunction = 2;
inline constexpr int kReadPixelFunction = 3;
// Both variants share the bodies of functions 0 to 3, so their entries agree.
static_assert(DispatchEntry(DriverVariant::EightBit, kReadPixelFunction) ==
              DispatchEntry(DriverVariant::SixteenBit, kReadPixelFunction));

inline bool CallReachesOwnRoutine(const Library& lib, int function) {
  constexpr platform::FarAddress kBuffer{platform::kProgramDataSegment, kDriverBufferOffset};
  constexpr uint32_t kEntries = kBuffer.Linear() + kDispatchTableOffset;
  const platform::Machine& machine = lib.machine;
  return lib.driverGeneration == machine.HandlerGeneration() && lib.regs.bp == kGraphicsStateOffset &&
         machine.Vector(0xC2) == kBuffer &&
         machine.memory().Read16(kEntries + 2 * static_cast<uint32_t>(function)) ==
             DispatchEntry(DriverVariant::EightBit, function);
}

// The bytes of pixel (BX, CX) in the window, or nullptr where the call is
// needed; offset is the pixel's window offset.
inline uint8_t* PixelInWindow(Library& lib, const DriverSettings& settings, int pixelSize, uint16_t& offset) {
  const auto x = static_cast<int16_t>(lib.regs.bx);
  const auto y = static_cast<int16_t>(lib.regs.cx);
  if (!OnActivePage(settings, x, y)) return nullptr;
  const WindowAddress address = PixelAddressOf(settings, x, y);
  if (address.bank != static_cast<uint16_t>(settings.Get(offsetof(GraphicsState, currentBank))))
    return nullptr;
  const platform::WindowView& view = lib.machine.video().Window();
  if (view.base != BankStart(settings, address.bank) ||
      static_cast<size_t>(address.offset) + static_cast<size_t>(pixelSize) > view.bytes.size())
    return nullptr;
  offset = address.offset;
  return view.bytes.data() + address.offset;
}

// WritePixel with the library's RegisterBlock; false when the call is needed.
inline bool WritePixelDirect(Library& lib) {
  if (!CallReachesOwnRoutine(lib, kWritePixelFunction)) return false;
  const DriverSettings settings(lib.gs);
  const int pixelSize = PixelSizeOf(settings);
  uint16_t offset = 0;
  uint8_t* pixel = PixelInWindow(lib, settings, pixelSize, offset);
  if (pixel == nullptr) return false;
  lib.machine.RunAsInterrupt(lib.regs, [&](platform::RegisterBlock& regs) {
    pixel[0] = regs.dl();
    if (pixelSize == 2) pixel[1] = regs.dh();
    regs.di = offset;
    regs.es = platform::kVideoWindowSegment;
  });
  return true;
}

// ReadPixel with the library's RegisterBlock; false when the call is needed.
inline bool ReadPixelDirect(Library& lib) {
  if (!CallReachesOwnRoutine(lib, kReadPixelFunction)) return false;
  const DriverSettings settings(lib.gs);
  const int pixelSize = PixelSizeOf(settings);
  uint16_t offset = 0;
  const uint8_t* pixel = PixelInWindow(lib, settings, pixelSize, offset);
  if (pixel == nullptr) return false;
  lib.machine.RunAsInterrupt(lib.regs, [&](platform::RegisterBlock& regs) {
    regs.ax = pixelSize == 1 ? pixel[0] : static_cast<uint16_t>(pixel[0] | pixel[1] << 8);
    regs.di = offset;
    regs.es = platform::kVideoWindowSegment;
  });
  return true;
}

}  // namespace rarido::driver
