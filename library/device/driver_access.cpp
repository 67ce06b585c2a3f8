/*
 * Carries bytes between the display driver and the PC's memory, using direct pointers where a
 * range is plain RAM and the memory map elsewhere. Screen runs are cut at the end of the 64 KB
 * window; after each piece the cursor advances, which selects the next bank and looks up the
 * window again before more bytes move. The bank in use is also recorded in the settings, so that a
 * later cursor can skip the selection.
 */
#include "library/device/driver_access.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "library/device/graphics_state.h"
#include "platform/pattern_fill.h"
#include "platform/video.h"

namespace rarido::driver {

namespace {

constexpr uint32_t kWindowSize = 0x10000;

// The range must lie wholly on one side of the video window, and end is exclusive. With the window
// at A000h, a full segment at 9000h ends exactly where it starts and passes, while 9001h overlaps
// it and fails.
bool IsPlainRam(uint32_t linear, uint32_t length) {
  const uint32_t end = linear + length;
  const bool belowWindow = end <= platform::kVideoWindowStart;
  const bool aboveWindow =
      linear >= platform::kVideoWindowStart + platform::kVideoWindowSize && end <= platform::kMemorySize;
  return belowWindow || aboveWindow;
}

}  // namespace

// The sum is cut to 16 bits, so a field past the segment end wraps: base FFFEh plus 4 gives 0002h.
platform::FarAddress DriverSettings::At(size_t offset) const {
  return {segment_, static_cast<uint16_t>(base_ + offset)};
}

uint8_t DriverSettings::MappedByte(size_t offset) const { return memory_->Read8(At(offset)); }

void DriverSettings::SetMapped(size_t offset, int16_t value) {
  // Low byte first, the order Get reads. Each byte gets its own address, so a word may straddle
  // the wrap.
  memory_->Write8(At(offset), static_cast<uint8_t>(value & 0xFF));
  memory_->Write8(At(offset + 1), static_cast<uint8_t>((value >> 8) & 0xFF));
}

SegmentBytes::SegmentBytes(platform::Memory& memory, uint16_t segment) : memory_(memory), segment_(segment) {
  const uint32_t linear = static_cast<uint32_t>(segment) * 16;
  // All 64 KB must qualify; otherwise ram_ stays empty, which is what sends Read and Write through
  // the memory map.
  if (IsPlainRam(linear, kWindowSize)) ram_ = memory.Ram(linear, kWindowSize);
}

void VideoCursor::SelectBank(uint16_t bank) {
  platform::RegisterBlock call;
  call.ax = 0x4F05;
  call.bx = 0;  // window A, set position
  call.dx = bank;
  call.ds = 0xFFFF;
  call.es = 0xFFFF;
  machine_.CallInterrupt(0x10, call);
  // The call comes first, then the records of it. RefreshWindow must be last, as it compares the
  // window's new base with bank_.
  settings_.Set(offsetof(GraphicsState, currentBank), static_cast<int16_t>(bank));
  bank_ = bank;
  RefreshWindow();
}

void VideoCursor::NextBank() { SelectBank(static_cast<uint16_t>(bank_ + bankStep_)); }

void VideoCursor::Advance(uint32_t bytes) {
  offset_ += bytes;
  // One subtraction is enough, since a step is at most 10000h. FFFEh plus 4 gives offset 2 in the
  // next bank; reaching 10000h exactly also changes the bank.
  if (offset_ >= kWindowSize) {
    offset_ -= kWindowSize;
    NextBank();
  }
}

// A word at FFFFh takes its high byte from offset 0 of the same window, as a
// real-mode word access wraps inside its segment.
uint16_t VideoCursor::ReadWord() const {
  return static_cast<uint16_t>(ByteAt(offset_) | ByteAt((offset_ + 1) & 0xFFFF) << 8);
}

void VideoCursor::WriteWord(uint16_t value) {
  PutByteAt(offset_, static_cast<uint8_t>(value & 0xFF));
  PutByteAt((offset_ + 1) & 0xFFFF, static_cast<uint8_t>(value >> 8));
}

void VideoCursor::WriteRun(const uint8_t* bytes, size_t length) {
  while (length > 0) {
    // A piece never crosses the window end: 40 bytes from FFF0h go as 16, then 24 at offset 0 of
    // the next bank. Where the window is shorter or empty, the bytes are skipped but still
    // counted, so later ones keep their place.
    const size_t chunk = std::min<size_t>(length, kWindowSize - offset_);
    if (offset_ < window_.size()) {
      const size_t stored = std::min<size_t>(chunk, window_.size() - offset_);
      std::memcpy(window_.data() + offset_, bytes, stored);
    }
    bytes += chunk;
    length -= chunk;
    Advance(static_cast<uint32_t>(chunk));
  }
}

void VideoCursor::ReadRun(uint8_t* bytes, size_t length) {
  while (length > 0) {
    const size_t chunk = std::min<size_t>(length, kWindowSize - offset_);
    size_t loaded = 0;
    if (offset_ < window_.size()) {
      loaded = std::min<size_t>(chunk, window_.size() - offset_);
      std::memcpy(bytes, window_.data() + offset_, loaded);
    }
    // The part of the piece with no video memory behind it is zeroed, so the caller's buffer is
    // filled completely.
    std::memset(bytes + loaded, 0, chunk - loaded);
    bytes += chunk;
    length -= chunk;
    Advance(static_cast<uint32_t>(chunk));
  }
}

void VideoCursor::FillRun(uint16_t pattern, size_t patternSize, size_t length) {
  if (patternSize == 1) {
    while (length > 0) {
      const size_t chunk = std::min<size_t>(length, kWindowSize - offset_);
      if (offset_ < window_.size()) {
        const size_t stored = std::min<size_t>(chunk, window_.size() - offset_);
        std::memset(window_.data() + offset_, pattern & 0xFF, stored);
      }
      length -= chunk;
      Advance(static_cast<uint32_t>(chunk));
    }
    return;
  }
  // Two-byte pixels: four of them as one 8-byte unit. phase tells which byte
  // of the pattern comes next, as a run split at a bank boundary may end
  // after either byte of a pixel.
  const std::array<uint8_t, 2> bytes{static_cast<uint8_t>(pattern & 0xFF),
                                     static_cast<uint8_t>(pattern >> 8)};
  size_t phase = 0;
  while (length > 0) {
    const size_t chunk = std::min<size_t>(length, kWindowSize - offset_);
    if (offset_ < window_.size()) {
      const size_t stored = std::min<size_t>(chunk, window_.size() - offset_);
      uint8_t* target = window_.data() + offset_;
      std::array<uint8_t, 8> unit{};
      for (size_t i = 0; i < unit.size(); ++i) unit[i] = bytes[(phase + i) & 1];
      const size_t units = stored / unit.size();
      platform::FillWithUnit(target, unit, units);
      // The tail starts at a multiple of 8, an even index, so the same phase still holds.
      for (size_t i = units * unit.size(); i < stored; ++i) target[i] = bytes[(phase + i) & 1];
    }
    // Counts the whole piece, dropped bytes included. Pattern 1234h from FFFFh writes 34h, then
    // phase 1 makes the next bank begin with 12h.
    phase = (phase + chunk) & 1;
    length -= chunk;
    Advance(static_cast<uint32_t>(chunk));
  }
}

}  // namespace rarido::driver
