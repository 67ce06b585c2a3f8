// The 1 MiB real-mode address space. Plain RAM everywhere except the 64 KB
// at A000:0000, which belongs to the video card: until a card is attached a
// plain buffer stands in for it, so programs that touch it before a mode is
// set still see ordinary memory.

#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace rarido::platform {

class Memory::PlainWindow : public VideoWindow {
 public:
  PlainWindow() : bytes_(new uint8_t[kVideoWindowSize]()) {}
  uint8_t ReadWindow(uint16_t offset) override { return bytes_[offset]; }
  void WriteWindow(uint16_t offset, uint8_t value) override { bytes_[offset] = value; }
  std::span<uint8_t> WindowBytes() override { return {bytes_.get(), kVideoWindowSize}; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
};

namespace {

bool InWindow(uint32_t linear) {
  return linear >= kVideoWindowStart && linear < kVideoWindowStart + kVideoWindowSize;
}

uint32_t Wrap(uint32_t linear) { return linear & (kMemorySize - 1); }

// Bytes from linear up to the next change between RAM and the window, or the
// end of memory.
size_t RunLength(uint32_t linear) {
  if (linear < kVideoWindowStart) return kVideoWindowStart - linear;
  if (InWindow(linear)) return kVideoWindowStart + kVideoWindowSize - linear;
  return kMemorySize - linear;
}

}  // namespace

Memory::Memory()
    : bytes_(new uint8_t[kMemorySize]()),
      plainWindow_(std::make_unique<PlainWindow>()),
      window_(plainWindow_.get()) {}

Memory::~Memory() = default;

uint8_t Memory::MappedRead8(uint32_t linear) const {
  linear = Wrap(linear);
  if (InWindow(linear)) return window_->ReadWindow(static_cast<uint16_t>(linear - kVideoWindowStart));
  return bytes_[linear];
}

void Memory::MappedWrite8(uint32_t linear, uint8_t value) {
  linear = Wrap(linear);
  if (InWindow(linear)) {
    window_->WriteWindow(static_cast<uint16_t>(linear - kVideoWindowStart), value);
    return;
  }
  bytes_[linear] = value;
}

void Memory::Write32(uint32_t linear, uint32_t value) {
  Write16(linear, static_cast<uint16_t>(value & 0xFFFF));
  Write16(linear + 2, static_cast<uint16_t>(value >> 16));
}

void Memory::ReadBlock(uint32_t linear, std::span<uint8_t> out) const {
  size_t done = 0;
  while (done < out.size()) {
    const uint32_t at = Wrap(static_cast<uint32_t>(linear + done));
    const size_t run = std::min(out.size() - done, RunLength(at));
    if (InWindow(at)) {
      for (size_t i = 0; i < run; ++i)
        out[done + i] = window_->ReadWindow(static_cast<uint16_t>(at - kVideoWindowStart + i));
    } else {
      std::memcpy(out.data() + done, bytes_.get() + at, run);
    }
    done += run;
  }
}

void Memory::WriteBlock(uint32_t linear, std::span<const uint8_t> in) {
  size_t done = 0;
  while (done < in.size()) {
    const uint32_t at = Wrap(static_cast<uint32_t>(linear + done));
    const size_t run = std::min(in.size() - done, RunLength(at));
    if (InWindow(at)) {
      for (size_t i = 0; i < run; ++i)
        window_->WriteWindow(static_cast<uint16_t>(at - kVideoWindowStart + i), in[done + i]);
    } else {
      std::memcpy(bytes_.get() + at, in.data() + done, run);
    }
    done += run;
  }
}

void Memory::RefuseSpan(bool overlapsWindow) {
  if (overlapsWindow) throw std::out_of_range("memory span overlaps the video window");
  throw std::out_of_range("memory span beyond 1 MiB");
}

void Memory::AttachVideoWindow(VideoWindow* window) { window_ = window ? window : plainWindow_.get(); }

}  // namespace rarido::platform
