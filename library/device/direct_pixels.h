#pragma once
// WritePixel and ReadPixel done in place of the interrupt C2h call, for
// PutPixel and GetPixel in driver modes. The call is skipped only while it
// would certainly run the installed driver's own routine on the library's
// GraphicsState: vector C2h still holds the driver buffer's address, no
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

// Pixel (BX, CX) in the window as WritePixel and ReadPixel address it.
struct WindowPixel {
  uint8_t* bytes;  // nullptr where the call is needed
  uint16_t offset;
  bool word;
};

inline WindowPixel PixelInWindow(Library& lib) {
  const GraphicsState& gs = lib.gs;
  const auto x = static_cast<int16_t>(lib.regs.bx);
  const auto y = static_cast<int16_t>(lib.regs.cx);
  if (!OnActivePage(gs.screenWidth, gs.screenHeight, x, y)) return {nullptr, 0, false};
  const bool word = gs.extraPixelBytes != 0;
  const WindowAddress address =
      PixelAddressOf(gs.activePageTop, gs.bytesPerLine, gs.bankStep, word ? 2 : 1, x, y);
  const platform::WindowView& view = lib.machine.video().Window();
  if (address.bank != static_cast<uint16_t>(gs.currentBank) ||
      view.base != BankStart(gs.windowGranularity, address.bank) ||
      size_t{address.offset} + (word ? 2 : 1) > view.bytes.size())
    return {nullptr, 0, false};
  return {view.bytes.data() + address.offset, address.offset, word};
}

// WritePixel with the library's RegisterBlock; false when the call is needed.
inline bool WritePixelDirect(Library& lib) {
  if (!CallReachesOwnRoutine(lib, kWritePixelFunction)) return false;
  const WindowPixel pixel = PixelInWindow(lib);
  if (pixel.bytes == nullptr) return false;
  lib.machine.RunAsInterrupt(lib.regs, [&pixel](platform::RegisterBlock& regs) {
    pixel.bytes[0] = regs.dl();
    if (pixel.word) pixel.bytes[1] = regs.dh();
    regs.di = pixel.offset;
    regs.es = platform::kVideoWindowSegment;
  });
  return true;
}

// ReadPixel with the library's RegisterBlock; false when the call is needed.
inline bool ReadPixelDirect(Library& lib) {
  if (!CallReachesOwnRoutine(lib, kReadPixelFunction)) return false;
  const WindowPixel pixel = PixelInWindow(lib);
  if (pixel.bytes == nullptr) return false;
  lib.machine.RunAsInterrupt(lib.regs, [&pixel](platform::RegisterBlock& regs) {
    regs.ax = pixel.word ? static_cast<uint16_t>(pixel.bytes[0] | pixel.bytes[1] << 8) : pixel.bytes[0];
    regs.di = pixel.offset;
    regs.es = platform::kVideoWindowSegment;
  });
  return true;
}

}  // namespace rarido::driver
