// The video card: a VGA with a VESA BIOS. It owns the video memory (4 MiB by
// default; the planar modes use its first 256 KB as four 64 KB planes), the
// DAC and the attribute palette, and answers INT 10h, the DAC and status
// ports and the 64 KB window at A000h. The text mode keeps its cells in main
// memory at B800:0000, as the VGA maps them there.
//   3C6h..3C9h  DAC (see dac.cpp)
//   3DAh        input status 1 (see video_status.cpp)
// Other ports read FFh and ignore writes.

#include "platform/video.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/clock.h"
#include "platform/registers.h"
#include "platform/renderer.h"
#include "platform/vesa.h"
#include "platform/video_state.h"
#include "platform/video_status.h"

namespace rarido::platform {
namespace {

constexpr uint16_t kPortPixelMask = 0x3C6;
constexpr uint16_t kPortDacReadIndex = 0x3C7;
constexpr uint16_t kPortDacWriteIndex = 0x3C8;
constexpr uint16_t kPortDacData = 0x3C9;
constexpr uint16_t kPortInputStatus = 0x3DA;
constexpr uint8_t kFloatingBus = 0xFF;

constexpr uint32_t kMinMemoryKB = 256;  // the four planes
constexpr uint32_t kMaxMemoryKB = 65536;

VideoSettings CheckedSettings(VideoSettings settings) {
  if (settings.memoryKB < kMinMemoryKB || settings.memoryKB > kMaxMemoryKB || settings.memoryKB % 64 != 0) {
    throw std::invalid_argument("video memory of " + std::to_string(settings.memoryKB) +
                                " KB: it must be a multiple of 64 KB from 256 KB to 64 MB");
  }
  const uint16_t g = settings.granularityKB;
  if (g == 0 || g > 64 || (g & (g - 1)) != 0) {
    throw std::invalid_argument("window granularity of " + std::to_string(g) +
                                " KB: it must be 1, 2, 4, 8, 16, 32 or 64 KB");
  }
  return settings;
}

// Lays the ROM out: signature, OEM string, VESA mode list, character tables.
void WriteRom(VideoState& state) {
  auto rom = state.memory.Ram(static_cast<uint32_t>(kVideoRomSegment) * 16, kRomSize);
  std::fill(rom.begin(), rom.end(), 0);
  rom[0] = 0x55;
  rom[1] = 0xAA;
  rom[2] = static_cast<uint8_t>(kRomSize / 512);
  const std::string oem = "Tarn virtual VGA";
  std::copy(oem.begin(), oem.end(), rom.begin() + kRomOemString);
  size_t at = kRomModeList;
  for (uint16_t mode : state.vesaModes) {
    rom[at++] = static_cast<uint8_t>(mode & 0xFF);
    rom[at++] = static_cast<uint8_t>(mode >> 8);
  }
  rom[at++] = 0xFF;
  rom[at++] = 0xFF;
  std::copy(state.fonts.font8x8.begin(), state.fonts.font8x8.end(), rom.begin() + kRomFont8x8);
  std::copy(state.fonts.font8x16.begin(), state.fonts.font8x16.end(), rom.begin() + kRomFont8x16);
}

}  // namespace

VideoState::VideoState(Memory& memory, Clock& clock, VideoSettings videoSettings)
    : memory(memory),
      clock(clock),
      settings(CheckedSettings(std::move(videoSettings))),
      videoMemory(static_cast<size_t>(settings.memoryKB) * 1024),
      fonts(LoadBiosFonts(settings.fontFolder)),
      planar(videoMemory),
      vesaModes(OfferedVesaModes(settings)) {}

void VideoState::SetWindowPosition(uint16_t position) {
  windowPosition = position;
  window = {};
  if (mode.layout != MemoryLayout::Linear) return;
  window.base = position * GranularityBytes();
  if (window.base < videoMemory.size()) {
    const size_t length = std::min<size_t>(kVideoWindowSize, videoMemory.size() - window.base);
    window.bytes = std::span<uint8_t>(videoMemory).subspan(window.base, length);
  }
}

uint32_t VideoState::DisplayStart() const {
  return static_cast<uint32_t>(StartOffset(mode, displayStartPixel, displayStartLine));
}

Video::Video(Memory& memory, Clock& clock, VideoSettings settings)
    : state_(std::make_unique<State>(memory, clock, std::move(settings))), window_(&state_->window) {
  WriteRom(*state_);
  SetMode(*state_, *BiosMode(0x03), true);  // the power-on mode
}

Video::~Video() = default;

const VideoSettings& Video::Settings() const { return state_->settings; }

void Video::HandleInt10(RegisterBlock& regs) {
  switch (regs.ah()) {
    case 0x00:
      HandleSetMode(*state_, regs);
      break;
    case 0x0F:
      HandleGetMode(*state_, regs);
      break;
    case 0x11:
      HandleCharacterGenerator(*state_, regs);
      break;
    case 0x4F:
      HandleVesa(*state_, regs);
      break;
    default:
      break;  // services the system does not use
  }
}

bool Video::HandlesPort(uint16_t port) const {
  return (port >= kPortPixelMask && port <= kPortDacData) || port == kPortInputStatus;
}

uint8_t Video::In(uint16_t port) {
  Dac& dac = state_->dac;
  switch (port) {
    case kPortPixelMask:
      return dac.ReadPixelMask();
    case kPortDacReadIndex:
      return dac.ReadState();
    case kPortDacWriteIndex:
      return dac.ReadWriteIndex();
    case kPortDacData:
      return dac.ReadData();
    case kPortInputStatus:
      return InputStatus(state_->clock.Now());
    default:
      return kFloatingBus;
  }
}

void Video::Out(uint16_t port, uint8_t value) {
  Dac& dac = state_->dac;
  switch (port) {
    case kPortPixelMask:
      dac.WritePixelMask(value);
      break;
    case kPortDacReadIndex:
      dac.WriteReadIndex(value);
      break;
    case kPortDacWriteIndex:
      dac.WriteWriteIndex(value);
      break;
    case kPortDacData:
      dac.WriteData(value);
      break;
    default:
      break;
  }
}

uint16_t Video::Mode() const { return state_->mode.number; }
bool Video::IsTextMode() const { return state_->mode.layout == MemoryLayout::Text; }
int Video::Width() const { return state_->mode.width; }
int Video::Height() const { return state_->mode.height; }
int Video::BitsPerPixel() const { return state_->mode.bitsPerPixel; }

Rgb Video::DacEntry(int index) const { return state_->dac.Entry(index); }
void Video::SetDacEntry(int index, Rgb sixBit) { state_->dac.SetEntry(index, sixBit); }
uint8_t Video::AttributePalette(int index) const { return state_->attributes.Entry(index); }

Graphics16& Video::Primitives() { return state_->planar; }

int Video::TextRows() const { return state_->mode.TextRows(); }

std::span<uint8_t> Video::VideoMemory() { return state_->videoMemory; }
uint32_t Video::DisplayStart() const { return state_->DisplayStart(); }

Frame Video::RenderVisiblePage() const { return RenderPage(*state_); }

uint64_t Video::PictureVersion() { return state_->pictureChanges.Look(*state_); }

const Frame& Video::Picture() {
  state_->pictureChanges.Look(*state_);
  return state_->pictureChanges.Picture();
}

// The window shows video memory in the linear modes; in the planar modes a
// write goes to all four planes and a read comes from plane 0 (write mode 0,
// all planes enabled, read map 0); in text mode it is not decoded.
uint8_t Video::ReadWindow(uint16_t offset) {
  const VideoState& s = *state_;
  switch (s.mode.layout) {
    case MemoryLayout::Linear:
      return offset < s.window.bytes.size() ? s.window.bytes[offset] : kFloatingBus;
    case MemoryLayout::Planar:
      return s.videoMemory[offset];
    case MemoryLayout::Text:
      return kFloatingBus;
  }
  return kFloatingBus;
}

void Video::WriteWindow(uint16_t offset, uint8_t value) {
  VideoState& s = *state_;
  switch (s.mode.layout) {
    case MemoryLayout::Linear:
      if (offset < s.window.bytes.size()) s.window.bytes[offset] = value;
      break;
    case MemoryLayout::Planar:
      for (int k = 0; k < kPlaneCount; ++k) s.videoMemory[k * kPlaneSize + offset] = value;
      break;
    case MemoryLayout::Text:
      break;
  }
}

std::span<uint8_t> Video::WindowBytes() { return state_->window.bytes; }

FarAddress Video::Font8x8() const { return {kVideoRomSegment, kRomFont8x8}; }
FarAddress Video::Font8x16() const { return {kVideoRomSegment, kRomFont8x16}; }

}  // namespace rarido::platform
