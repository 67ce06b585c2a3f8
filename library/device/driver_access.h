#pragma once
// How the display driver reaches its data: the settings of GraphicsState
// through SS:BP, strings through DS:SI, and the screen through the 64 KB
// video window at A000h, whose bank it selects with VESA function 4F05h.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "library/device/graphics_state.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace rarido::driver {

// The GraphicsState fields the driver reads and writes, addressed relative to
// BP in the stack segment.
class DriverSettings {
 public:
  // The record is read in place when it lies in plain RAM inside the segment,
  // otherwise byte by byte through the memory map.
  DriverSettings(platform::Memory& memory, uint16_t stackSegment, uint16_t basePointer)
      : memory_(&memory), segment_(stackSegment), base_(basePointer) {
    const uint32_t start = platform::FarAddress{stackSegment, basePointer}.Linear();
    const uint32_t end = start + kRecordSize;
    const bool belowWindow = end <= platform::kVideoWindowStart;
    const bool aboveWindow =
        start >= platform::kVideoWindowStart + platform::kVideoWindowSize && end <= platform::kMemorySize;
    if (basePointer + kRecordSize <= kSegmentSize && (belowWindow || aboveWindow))
      record_ = memory.Ram(start, kRecordSize).data();
  }

  // Fields are 16-bit little-endian words; offsets lie inside the record.
  int16_t Get(size_t offset) const {
    if (record_ != nullptr) return LoadWord(record_ + offset);
    return static_cast<int16_t>(MappedByte(offset) | MappedByte(offset + 1) << 8);
  }
  void Set(size_t offset, int16_t value) {
    if (record_ != nullptr) {
      StoreWord(record_ + offset, value);
      return;
    }
    SetMapped(offset, value);
  }
  // Consecutive words of driverScratch from scratchOffset on, in one go.
  void SetScratchWords(size_t scratchOffset, std::span<const int16_t> values) {
    const size_t first = offsetof(GraphicsState, driverScratch) + scratchOffset;
    if (record_ != nullptr && std::endian::native == std::endian::little) {
      std::memcpy(record_ + first, values.data(), values.size_bytes());
      return;
    }
    for (size_t i = 0; i < values.size(); ++i) Set(first + 2 * i, values[i]);
  }
  uint8_t GetByte(size_t offset) const { return record_ != nullptr ? record_[offset] : MappedByte(offset); }
  int16_t GetScratch(size_t scratchOffset) const {
    return Get(offsetof(GraphicsState, driverScratch) + scratchOffset);
  }
  void SetScratch(size_t scratchOffset, int16_t value) {
    Set(offsetof(GraphicsState, driverScratch) + scratchOffset, value);
  }

 private:
  static constexpr uint32_t kRecordSize = sizeof(GraphicsState);
  // One 16-bit access where the host's byte order is the PC's.
  static int16_t LoadWord(const uint8_t* at) {
    if constexpr (std::endian::native == std::endian::little) {
      int16_t value = 0;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
    return static_cast<int16_t>(at[0] | at[1] << 8);
  }
  static void StoreWord(uint8_t* at, int16_t value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &value, sizeof value);
      return;
    }
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  }
  static constexpr uint32_t kSegmentSize = 0x10000;

  platform::FarAddress At(size_t offset) const;
  uint8_t MappedByte(size_t offset) const;
  void SetMapped(size_t offset, int16_t value);
  platform::Memory* memory_ = nullptr;
  uint16_t segment_ = 0;
  uint16_t base_ = 0;
  uint8_t* record_ = nullptr;  // the record in place, when it lies in plain RAM
};

// 1 byte per pixel when extraPixelBytes is 0, otherwise a 2-byte word.
inline int PixelSizeOf(const DriverSettings& settings) {
  return settings.Get(offsetof(GraphicsState, extraPixelBytes)) == 0 ? 1 : 2;
}

struct WindowAddress {
  uint16_t offset;
  uint16_t bank;
};

// PixelAddress: (y + activePageTop) * bytesPerLine as a 32-bit product; its
// low word plus the x part is the window offset, its high word times bankStep
// the bank, one bankStep more when adding the x part carries. Adding the x
// part to the whole product gives both at once.
inline WindowAddress PixelAddressOf(int16_t activePageTop, int16_t bytesPerLine, int16_t bankStep,
                                    int pixelSize, int16_t x, int16_t y) {
  const auto line = static_cast<uint16_t>(y + activePageTop);
  const uint64_t product = uint64_t{line} * static_cast<uint16_t>(bytesPerLine);
  const uint64_t at = product + static_cast<uint16_t>(x * pixelSize);
  return {static_cast<uint16_t>(at & 0xFFFF),
          static_cast<uint16_t>((at >> 16) * static_cast<uint16_t>(bankStep))};
}

inline WindowAddress PixelAddressOf(const DriverSettings& settings, int16_t x, int16_t y) {
  return PixelAddressOf(settings.Get(offsetof(GraphicsState, activePageTop)),
                        settings.Get(offsetof(GraphicsState, bytesPerLine)),
                        settings.Get(offsetof(GraphicsState, bankStep)), PixelSizeOf(settings), x, y);
}

// WritePixel and ReadPixel touch only pixels of the active page.
inline bool OnActivePage(int16_t screenWidth, int16_t screenHeight, int16_t x, int16_t y) {
  return x >= 0 && y >= 0 && x < screenWidth && y < screenHeight;
}

inline bool OnActivePage(const DriverSettings& settings, int16_t x, int16_t y) {
  return OnActivePage(settings.Get(offsetof(GraphicsState, screenWidth)),
                      settings.Get(offsetof(GraphicsState, screenHeight)), x, y);
}

// Video memory offset where bank starts, by the windowGranularity setting.
inline uint64_t BankStart(int16_t windowGranularity, uint16_t bank) {
  return uint64_t{bank} * static_cast<uint16_t>(windowGranularity) * 1024;
}

// The 64 KB of one segment, with offsets wrapping inside it as a real-mode
// address register does. Plain RAM is reached directly; a segment that overlaps
// the video window or the end of memory goes byte by byte.
class SegmentBytes {
 public:
  SegmentBytes(platform::Memory& memory, uint16_t segment);

  uint8_t Read(uint16_t offset) const {
    return !ram_.empty() ? ram_[offset] : memory_.Read8(platform::FarAddress{segment_, offset});
  }
  void Write(uint16_t offset, uint8_t value) {
    if (!ram_.empty()) {
      ram_[offset] = value;
      return;
    }
    memory_.Write8(platform::FarAddress{segment_, offset}, value);
  }
  uint16_t Read16(uint16_t offset) const {
    return static_cast<uint16_t>(Read(offset) | Read(static_cast<uint16_t>(offset + 1)) << 8);
  }
  void Write16(uint16_t offset, uint16_t value) {
    Write(offset, static_cast<uint8_t>(value & 0xFF));
    Write(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
  }
  // The bytes [offset, offset + length) as one block, or nullptr when they wrap
  // the segment end or the segment is not plain RAM.
  uint8_t* Contiguous(uint16_t offset, size_t length) const {
    if (ram_.empty() || offset + length > ram_.size()) return nullptr;
    return ram_.data() + offset;
  }

 private:
  platform::Memory& memory_;
  uint16_t segment_;
  std::span<uint8_t> ram_;
};

// One running position in the video window. Moving past FFFFh wraps the
// offset to 0 and selects the next bank (bankStep further). Bytes beyond the
// end of the video memory are dropped on writing and read as 0.
class VideoCursor {
 public:
  // Starts at offset in bank; the bank is selected unless currentBank has it.
  VideoCursor(platform::Machine& machine, DriverSettings& settings, uint16_t offset, uint16_t bank)
      : machine_(machine),
        settings_(settings),
        offset_(offset),
        bank_(bank),
        bankStep_(static_cast<uint16_t>(settings.Get(offsetof(GraphicsState, bankStep)))) {
    const auto current = static_cast<uint16_t>(settings.Get(offsetof(GraphicsState, currentBank)));
    if (bank != current) {
      SelectBank(bank);
    } else {
      RefreshWindow();
    }
  }

  // Moves on by bytes (at most FFFFh), changing the bank on a carry.
  void Advance(uint32_t bytes);

  uint8_t ReadByte() const { return ByteAt(offset_); }
  uint16_t ReadWord() const;
  void WriteByte(uint8_t value) { PutByteAt(offset_, value); }
  void WriteWord(uint16_t value);

  // Runs of bytes from the current position on, continued across banks; the
  // position ends after the run.
  void WriteRun(const uint8_t* bytes, size_t length);
  void ReadRun(uint8_t* bytes, size_t length);
  // Fills length bytes with a repeated pattern of patternSize (1 or 2) bytes.
  void FillRun(uint16_t pattern, size_t patternSize, size_t length);

 private:
  void SelectBank(uint16_t bank);
  void NextBank();
  // A bank past the end of the video memory is refused and the window stays
  // where it was; pixels meant for that bank must not land in another one, so
  // the window is only used while it shows the bank the cursor is in.
  void RefreshWindow() {
    const platform::WindowView& view = machine_.video().Window();
    window_ = view.base == BankStart(settings_.Get(offsetof(GraphicsState, windowGranularity)), bank_)
                  ? view.bytes
                  : std::span<uint8_t>{};
  }
  uint8_t ByteAt(uint32_t offset) const { return offset < window_.size() ? window_[offset] : 0; }
  void PutByteAt(uint32_t offset, uint8_t value) {
    if (offset < window_.size()) window_[offset] = value;
  }

  platform::Machine& machine_;
  DriverSettings& settings_;
  std::span<uint8_t> window_;
  uint32_t offset_ = 0;
  uint16_t bank_ = 0;
  uint16_t bankStep_ = 0;
};

}  // namespace rarido::driver
