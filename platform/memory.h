#pragma once
// The 1 MiB real-mode address space. A far address segment:offset is the
// linear address segment * 16 + offset (wrapping at 1 MiB as on an 8086 with
// the A20 line off). Accesses to A000:0000-A000:FFFF are routed to the video
// window, which shows a 64 KB part of the video memory.
//
// Memory map used by the machine:
//   0000:0000  interrupt vector table (256 far pointers)
//   0040:0000  BIOS data area (keyboard ring buffer at 0040:001E, tick count
//              at 0040:006C)
//   kProgramDataSegment:0000  the program's data segment (64 KB)
//   A000:0000  video window
//   B800:0000  text screen (80 x 25 cells of character, attribute)
//   C000:0000  video BIOS ROM with the character tables

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace rarido::platform {

struct FarAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
  constexpr uint32_t Linear() const { return (static_cast<uint32_t>(segment) * 16 + offset) & 0xFFFFF; }
  bool operator==(const FarAddress&) const = default;
};

inline constexpr uint32_t kMemorySize = 0x100000;
inline constexpr uint16_t kBiosDataSegment = 0x0040;
inline constexpr uint16_t kProgramDataSegment = 0x2000;
inline constexpr uint16_t kVideoWindowSegment = 0xA000;
inline constexpr uint16_t kTextScreenSegment = 0xB800;
inline constexpr uint16_t kVideoRomSegment = 0xC000;
inline constexpr uint32_t kVideoWindowStart = 0xA0000;
inline constexpr uint32_t kVideoWindowSize = 0x10000;

// The seam to the video memory behind A000:0000. The video card implements it;
// until one is attached, a plain 64 KB buffer stands in.
class VideoWindow {
 public:
  virtual ~VideoWindow() = default;
  virtual uint8_t ReadWindow(uint16_t offset) = 0;
  virtual void WriteWindow(uint16_t offset, uint8_t value) = 0;
  // Direct access to the bytes the window shows now, for bulk copies: the
  // span starts at window offset 0 and may be shorter than 64 KB where the
  // video memory ends. Empty when the window has no backing store.
  virtual std::span<uint8_t> WindowBytes() = 0;
};

class Memory {
 public:
  Memory();
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // Plain RAM below the video window is reached in place; everything else
  // goes through the memory map.
  uint8_t Read8(uint32_t linear) const {
    if (linear < kVideoWindowStart) return bytes_[linear];
    return MappedRead8(linear);
  }
  uint16_t Read16(uint32_t linear) const {
    if (linear < kVideoWindowStart - 1)
      return static_cast<uint16_t>(bytes_[linear] | bytes_[linear + 1] << 8);
    return static_cast<uint16_t>(MappedRead8(linear) | MappedRead8(linear + 1) << 8);
  }
  uint32_t Read32(uint32_t linear) const {
    if (linear < kVideoWindowStart - 3) {
      const uint8_t* b = bytes_.get() + linear;
      return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<uint32_t>(b[3]) << 24;
    }
    return static_cast<uint32_t>(Read16(linear)) | static_cast<uint32_t>(Read16(linear + 2)) << 16;
  }
  void Write8(uint32_t linear, uint8_t value) {
    if (linear < kVideoWindowStart) {
      bytes_[linear] = value;
      return;
    }
    MappedWrite8(linear, value);
  }
  void Write16(uint32_t linear, uint16_t value) {
    if (linear < kVideoWindowStart - 1) {
      bytes_[linear] = static_cast<uint8_t>(value & 0xFF);
      bytes_[linear + 1] = static_cast<uint8_t>(value >> 8);
      return;
    }
    MappedWrite8(linear, static_cast<uint8_t>(value & 0xFF));
    MappedWrite8(linear + 1, static_cast<uint8_t>(value >> 8));
  }
  void Write32(uint32_t linear, uint32_t value);

  uint8_t Read8(FarAddress a) const { return Read8(a.Linear()); }
  uint16_t Read16(FarAddress a) const { return Read16(a.Linear()); }
  uint32_t Read32(FarAddress a) const { return Read32(a.Linear()); }
  void Write8(FarAddress a, uint8_t v) { Write8(a.Linear(), v); }
  void Write16(FarAddress a, uint16_t v) { Write16(a.Linear(), v); }
  void Write32(FarAddress a, uint32_t v) { Write32(a.Linear(), v); }

  // Block copies in and out of memory; they go through the video window where
  // they touch it.
  void ReadBlock(uint32_t linear, std::span<uint8_t> out) const;
  void WriteBlock(uint32_t linear, std::span<const uint8_t> in);

  // Plain RAM and ROM below and above the video window, for code that lays out
  // its own records in memory (the program's data segment, the ROM tables).
  // The whole span must lie outside A000:0000-A000:FFFF; otherwise this throws
  // std::out_of_range.
  std::span<uint8_t> Ram(uint32_t linear, size_t length) {
    if (linear > kMemorySize || length > kMemorySize - linear) RefuseSpan(false);
    if (length > 0 && linear < kVideoWindowStart + kVideoWindowSize && linear + length > kVideoWindowStart)
      RefuseSpan(true);
    return {bytes_.get() + linear, length};
  }

  void AttachVideoWindow(VideoWindow* window);
  VideoWindow& Window() const { return *window_; }

 private:
  // Any address, wrapped at 1 MiB, through the video window where it lies in it.
  uint8_t MappedRead8(uint32_t linear) const;
  void MappedWrite8(uint32_t linear, uint8_t value);
  [[noreturn]] static void RefuseSpan(bool overlapsWindow);

  std::unique_ptr<uint8_t[]> bytes_;
  class PlainWindow;
  std::unique_ptr<PlainWindow> plainWindow_;
  VideoWindow* window_;
};

}  // namespace rarido::platform
