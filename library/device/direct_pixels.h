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
  constexpr uint32_t kBufferVector = uint32_t{kBuffer.segment} << 16 | kBuffer.offset;
  constexpr uint32_t kEntries = kBuffer.Linear() + kDispatchTableOffset;
  const platform::Memory& memory = lib.machine.memory();
  return lib.driverGeneration == lib.machine.HandlerGeneration() && lib.regs.bp == kGraphicsStateOffset &&
         memory.Read32(0xC2 * 4) == kBufferVector &&
         memory.Read16(kEntries + 2 * static_cast<uint32_t>(function)) ==
             DispatchEntry(DriverVariant::EightBit, function);
}

// Pixel (x, y) in the window as WritePixel and ReadPixel address it: false
// where the call is needed, otherwise its bytes, window offset and size.
inline bool PixelInWindow(Library& lib, int16_t x, int16_t y, uint8_t*& bytes, uint16_t& offset, bool& word) {
  const GraphicsState& gs = lib.gs;
  if (!OnActivePage(gs.screenWidth, gs.screenHeight, x, y)) return false;
  word = gs.extraPixelBytes != 0;
  const WindowAddress address =
      PixelAddressOf(gs.activePageTop, gs.bytesPerLine, gs.bankStep, word ? 2 : 1, x, y);
  const platform::WindowView& view = lib.machine.video().Window();
  if (address.bank != static_cast<uint16_t>(gs.currentBank) ||
      view.base != BankStart(gs.windowGranularity, address.bank) ||
      size_t{address.offset} + (word ? 2 : 1) > view.bytes.size())
    return false;
  bytes = view.bytes.data() + address.offset;
  offset = address.offset;
  return true;
}

// WritePixel (x, y, colour), with the library's RegisterBlock loaded for the
// call; false when the call is needed.
inline bool WritePixelDirect(Library& lib, int16_t x, int16_t y, uint16_t colour) {
  if (!CallReachesOwnRoutine(lib, kWritePixelFunction)) return false;
  uint8_t* pixel = nullptr;
  uint16_t offset = 0;
  bool word = false;
  if (!PixelInWindow(lib, x, y, pixel, offset, word)) return false;
  lib.machine.RunAsInterrupt(lib.regs, [offset](platform::RegisterBlock& regs) {
    regs.di = offset;
    regs.es = platform::kVideoWindowSegment;
  });
  // Stored last: a byte store may alias anything, so nothing is read after it.
  pixel[0] = static_cast<uint8_t>(colour & 0xFF);
  if (word) pixel[1] = static_cast<uint8_t>(colour >> 8);
  return true;
}

// ReadPixel (x, y) with the library's RegisterBlock loaded for the call;
// false when the call is needed.
inline bool ReadPixelDirect(Library& lib, int16_t x, int16_t y) {
  if (!CallReachesOwnRoutine(lib, kReadPixelFunction)) return false;
  uint8_t* pixel = nullptr;
  uint16_t offset = 0;
  bool word = false;
  if (!PixelInWindow(lib, x, y, pixel, offset, word)) return false;
  const uint16_t value = word ? static_cast<uint16_t>(pixel[0] | pixel[1] << 8) : pixel[0];
  lib.machine.RunAsInterrupt(lib.regs, [offset, value](platform::RegisterBlock& regs) {
    regs.ax = value;
    regs.di = offset;
    regs.es = platform::kVideoWindowSegment;
  });
  return true;
}

}  // namespace rarido::driver
