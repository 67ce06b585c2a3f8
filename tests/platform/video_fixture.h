#pragma once
// A video card on its own memory and a virtual clock, for the video tests:
// INT 10h calls, port access and reads of memory and video memory.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/video.h"

namespace rarido::platform {

// How test failures show a colour.
inline void PrintTo(const Rgb& c, std::ostream* out) {
  *out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

}  // namespace rarido::platform

namespace video_testing {

struct VideoRig {
  explicit VideoRig(rarido::platform::VideoSettings settings = {})
      : clock(memory, rarido::platform::ClockSource::Virtual, 9 * 3600.0),
        video(memory, clock, std::move(settings)) {
    memory.AttachVideoWindow(&video);
  }
  ~VideoRig() { memory.AttachVideoWindow(nullptr); }

  rarido::platform::RegisterBlock Int10(rarido::platform::RegisterBlock regs) {
    video.HandleInt10(regs);
    return regs;
  }
  rarido::platform::RegisterBlock Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    rarido::platform::RegisterBlock regs;
    regs.ax = ax;
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    return Int10(regs);
  }
  void SetBiosMode(uint8_t mode) { Int10(mode); }
  // Sets a VESA mode and reports whether the BIOS took it.
  bool SetVesaMode(uint16_t mode) { return Int10(0x4F02, mode).ax == 0x004F; }
  // Window A to position `position` (granularity units).
  uint16_t SetWindow(uint16_t position) { return Int10(0x4F05, 0, 0, position).ax; }

  std::vector<uint8_t> ReadBytes(uint32_t linear, size_t length) const {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = memory.Read8(static_cast<uint32_t>(linear + i));
    return bytes;
  }

  rarido::platform::Memory memory;
  rarido::platform::Clock clock;
  rarido::platform::Video video;
};

inline uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

}  // namespace video_testing
