#pragma once
// How the display driver reaches its data: the settings of GraphicsState
// through SS:BP, strings through DS:SI, and the screen through the 64 KB
// video window at A000h, whose bank it selects with VESA function 4F05h.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace rarido::driver {

// The GraphicsState fields the driver reads and writes, addressed relative to
// BP in the stack segment.
class DriverSettings {
 public:
  DriverSettings(platform::Memory& memory, uint16_t stackSegment, uint16_t basePointer);

  int16_t Get(size_t offset) const;
  void Set(size_t offset, int16_t value);
  uint8_t GetByte(size_t offset) const;
  int16_t GetScratch(size_t scratchOffset) const;
  void SetScratch(size_t scratchOffset, int16_t value);

 private:
  platform::FarAddress At(size_t offset) const;
  platform::Memory& memory_;
  uint16_t segment_;
  uint16_t base_;
  std::span<uint8_t> record_;
};

// The 64 KB of one segment, with offsets wrapping inside it as a real-mode
// address register does. Plain RAM is reached directly; a segment that overlaps
// the video window or the end of memory goes byte by byte.
class SegmentBytes {
 public:
  SegmentBytes(platform::Memory& memory, uint16_t segment);

  uint8_t Read(uint16_t offset) const;
  void Write(uint16_t offset, uint8_t value);
  uint16_t Read16(uint16_t offset) const;
  void Write16(uint16_t offset, uint16_t value);
  // The bytes [offset, offset + length) as one block, or nullptr when they wrap
  // the segment end or the segment is not plain RAM.
  uint8_t* Contiguous(uint16_t offset, size_t length) const;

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
  VideoCursor(platform::Machine& machine, DriverSettings& settings);

  // Goes to offset in bank; the bank is selected unless currentBank has it.
  void Seek(uint16_t offset, uint16_t bank);
  // Moves on by bytes (at most FFFFh), changing the bank on a carry.
  void Advance(uint32_t bytes);

  uint8_t ReadByte() const;
  uint16_t ReadWord() const;
  void WriteByte(uint8_t value);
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
  void RefreshWindow();
  uint8_t ByteAt(uint32_t offset) const;
  void PutByteAt(uint32_t offset, uint8_t value);

  platform::Machine& machine_;
  DriverSettings& settings_;
  std::span<uint8_t> window_;
  uint32_t offset_ = 0;
  uint16_t bank_ = 0;
  uint16_t bankStep_ = 0;
};

}  // namespace rarido::driver
