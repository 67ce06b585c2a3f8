#pragma once
// WritePixel and ReadPixel done in place of the interrupt C2h call, for
// PutPixel and GetPixel in driver modes, and the check DrawPicture makes
// before it runs BlitPicture the same way. The call is skipped only while it
// would certainly run the installed driver's own routine on the library's
// GraphicsState: vector C2h still holds the driver buffer's address, no
// handler was registered or removed since the install, the function's
// dispatch entry in memory is as installed and BP holds GraphicsState's
// offset. The pixel must also lie on the active page in the bank currentBank
// names, with the window showing that bank. Otherwise the caller makes the
// call, which then selects the bank or does whatever the program arranged.
// GraphicsState is read in place at every call (PutPixels reads it once for
// its row, as nothing can change it between the row's pixels), and the
// registers and segments end as the interrupt leaves them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "library/device/driver_access.h"
#include "library/device/driver_image.h"
#include "library/library.h"

namespace rarido::driver {

inline constexpr int kWritePixelFunction = 2;
inline constexpr int kReadPixelFunction = 3;
inline constexpr int kBlitPictureFunction = 4;
// Both variants share the bodies of functions 0 to 3, so their entries agree
// up to function 4's.
static_assert(DispatchEntry(DriverVariant::EightBit, kBlitPictureFunction) ==
              DispatchEntry(DriverVariant::SixteenBit, kBlitPictureFunction));

// Where the direct path looks: GraphicsState, the low memory holding the
// vector and dispatch tables, and the window view. These places stay put
// while the library lives, so a loop may find them once; what lies there is
// read at every call.
struct DirectPlaces {
  explicit DirectPlaces(Library& library)
      : lib(library),
        machine(library.machine),
        gs(library.gs),
        low(library.machine.memory().Ram(0, platform::kVideoWindowStart).data()),
        view(library.machine.video().Window()) {}

  Library& lib;
  platform::Machine& machine;
  const GraphicsState& gs;
  const uint8_t* low;
  const platform::WindowView& view;
};

inline uint32_t LowRead32(const uint8_t* low, uint32_t linear) {
  const uint8_t* b = low + linear;
  return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<uint32_t>(b[3]) << 24;
}

inline bool CallReachesOwnRoutine(const DirectPlaces& at, int function) {
  constexpr platform::FarAddress kBuffer{platform::kProgramDataSegment, kDriverBufferOffset};
  constexpr uint32_t kBufferVector = uint32_t{kBuffer.segment} << 16 | kBuffer.offset;
  constexpr uint32_t kEntries = kBuffer.Linear() + kDispatchTableOffset;
  static_assert(kEntries + 2 * kBlitPictureFunction + 1 < platform::kVideoWindowStart);
  const uint8_t* entry = at.low + kEntries + 2 * function;
  return at.lib.driverGeneration == at.machine.HandlerGeneration() &&
         at.lib.regs.bp == kGraphicsStateOffset && LowRead32(at.low, 0xC2 * 4) == kBufferVector &&
         static_cast<uint16_t>(entry[0] | entry[1] << 8) == DispatchEntry(DriverVariant::EightBit, function);
}

// What WritePixel and ReadPixel read to place a pixel: the GraphicsState
// fields and the window view, taken at once. Nothing changes them while
// pixels are stored into video memory, so one PutPixels call takes them once.
struct PixelPlacement {
  explicit PixelPlacement(const DirectPlaces& at)
      : screenWidth(at.gs.screenWidth),
        screenHeight(at.gs.screenHeight),
        activePageTop(at.gs.activePageTop),
        bytesPerLine(at.gs.bytesPerLine),
        bankStep(at.gs.bankStep),
        currentBank(static_cast<uint16_t>(at.gs.currentBank)),
        word(at.gs.extraPixelBytes != 0),
        windowShowsCurrentBank(at.view.base == BankStart(at.gs.windowGranularity, currentBank)),
        window(at.view.bytes) {}

  int16_t screenWidth, screenHeight, activePageTop, bytesPerLine, bankStep;
  uint16_t currentBank;
  bool word;
  bool windowShowsCurrentBank;
  std::span<uint8_t> window;
};

// Pixel (x, y) in the window as WritePixel and ReadPixel address it: false
// where the call is needed, otherwise its bytes, window offset and size.
inline bool PixelInWindow(const PixelPlacement& place, int16_t x, int16_t y, uint8_t*& bytes,
                          uint16_t& offset, bool& word) {
  if (!OnActivePage(place.screenWidth, place.screenHeight, x, y)) return false;
  word = place.word;
  const WindowAddress address =
      PixelAddressOf(place.activePageTop, place.bytesPerLine, place.bankStep, word ? 2 : 1, x, y);
  if (address.bank != place.currentBank || !place.windowShowsCurrentBank ||
      size_t{address.offset} + (word ? 2 : 1) > place.window.size())
    return false;
  bytes = place.window.data() + address.offset;
  offset = address.offset;
  return true;
}

inline void StorePixel(uint8_t* pixel, uint16_t colour, bool word) {
  pixel[0] = static_cast<uint8_t>(colour & 0xFF);
  if (word) pixel[1] = static_cast<uint8_t>(colour >> 8);
}

// The registers and segments as WritePixel and ReadPixel leave them: DI on
// the pixel's window offset, ES on the window.
inline void EndAsPixelCall(platform::Machine& machine, platform::RegisterBlock& regs, uint16_t offset) {
  machine.RunAsInterrupt(regs, [offset](platform::RegisterBlock& r) {
    r.di = offset;
    r.es = platform::kVideoWindowSegment;
  });
}

// WritePixel (x, y, colour), with the library's RegisterBlock loaded for the
// call; false when the call is needed.
inline bool WritePixelDirect(const DirectPlaces& at, int16_t x, int16_t y, uint16_t colour) {
  if (!CallReachesOwnRoutine(at, kWritePixelFunction)) return false;
  uint8_t* pixel = nullptr;
  uint16_t offset = 0;
  bool word = false;
  if (!PixelInWindow(PixelPlacement(at), x, y, pixel, offset, word)) return false;
  EndAsPixelCall(at.machine, at.lib.regs, offset);
  // Stored last: a byte store may alias anything, so nothing is read after it.
  StorePixel(pixel, colour, word);
  return true;
}

// WritePixel for the pixels colours[i], colours[i + 1], ... at (x + i, y),
// (x + i + 1, y), ... as long as each lies in the window, for a caller that
// has checked CallReachesOwnRoutine: only a call that runs other code can
// change what that check or the pixel placement reads, and none runs here.
// Pixels of one row that lie in one bank have consecutive window offsets, so
// the run that stays on the page and in the window is found from its first
// pixel and stored at once. The registers end as the call for the last pixel
// written leaves them. Returns the index of the first pixel not written.
inline size_t WritePixelsDirect(const DirectPlaces& at, int16_t x, int16_t y,
                                std::span<const uint16_t> colours, size_t i) {
  const PixelPlacement place(at);
  const auto first = static_cast<int16_t>(x + i);
  uint8_t* pixel = nullptr;
  uint16_t offset = 0;
  bool word = false;
  if (!PixelInWindow(place, first, y, pixel, offset, word)) return i;
  const size_t size = word ? 2 : 1;
  const size_t count = std::min({colours.size() - i, static_cast<size_t>(place.screenWidth - first),
                                 (place.window.size() - offset) / size});
  const uint16_t* from = colours.data() + i;
  if (word) {
    for (size_t k = 0; k < count; ++k) StorePixel(pixel + 2 * k, from[k], true);
  } else {
    for (size_t k = 0; k < count; ++k) pixel[k] = static_cast<uint8_t>(from[k] & 0xFF);
  }
  i += count;
  platform::RegisterBlock& regs = at.lib.regs;
  regs.ax = 0x0200;
  regs.bx = static_cast<uint16_t>(x + (i - 1));
  regs.cx = static_cast<uint16_t>(y);
  regs.dx = colours[i - 1];
  EndAsPixelCall(at.machine, regs, static_cast<uint16_t>(offset + (count - 1) * size));
  return i;
}

// ReadPixel (x, y) with the library's RegisterBlock loaded for the call;
// false when the call is needed.
inline bool ReadPixelDirect(const DirectPlaces& at, int16_t x, int16_t y) {
  if (!CallReachesOwnRoutine(at, kReadPixelFunction)) return false;
  uint8_t* pixel = nullptr;
  uint16_t offset = 0;
  bool word = false;
  if (!PixelInWindow(PixelPlacement(at), x, y, pixel, offset, word)) return false;
  const uint16_t value = word ? static_cast<uint16_t>(pixel[0] | pixel[1] << 8) : pixel[0];
  EndAsPixelCall(at.machine, at.lib.regs, offset);
  at.lib.regs.ax = value;
  return true;
}

}  // namespace rarido::driver
