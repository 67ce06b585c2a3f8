// The VESA BIOS Extensions 1.2 over the card's banked video memory.
//   4F00h  controller information at ES:DI (256 bytes): "VESA", version
//          0102h, OEM string pointer, capabilities, mode list pointer (words
//          ending in FFFFh), total memory in 64 KB units
//   4F01h  mode information for CX at ES:DI (256 bytes)
//   4F02h  set mode BX (bit 15: keep video memory)
//   4F03h  current mode in BX
//   4F05h  window control: BH = 0 set window BL to position DX, BH = 1 get
//   4F07h  display start: BL = 00h/80h set pixel CX of scan line DX, 01h get
// Every function answers AX = 004Fh on success and 014Fh on failure. Without
// a VESA BIOS the card is a plain VGA and leaves the registers unchanged.
// The video memory is seen through window A, 64 KB at A000h, placed in steps
// of the granularity.

#include "platform/vesa.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/little_endian.h"
#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/video_state.h"

namespace rarido::platform {
namespace {

struct VesaMode {
  uint16_t number;
  int width;
  int height;
  int bitsPerPixel;
};

// clang-format off
constexpr std::array<VesaMode, 13> kVesaModes = {{
    {0x100, 640, 400, 8},   {0x101, 640, 480, 8},   {0x103, 800, 600, 8},   {0x105, 1024, 768, 8},
    {0x10D, 320, 200, 15},  {0x10E, 320, 200, 16},  {0x110, 640, 480, 15},  {0x111, 640, 480, 16},
    {0x112, 640, 480, 24},  {0x113, 800, 600, 15},  {0x114, 800, 600, 16},  {0x116, 1024, 768, 15},
    {0x117, 1024, 768, 16},
}};
// clang-format on

constexpr uint16_t kKeepMemoryFlag = 0x8000;
constexpr uint8_t kMemoryModelPackedPixel = 4;
constexpr uint8_t kMemoryModelDirectColour = 6;
constexpr size_t kInfoBlockSize = 256;

// Mode attributes: supported, extended information present, BIOS teletype,
// colour, graphics.
constexpr uint16_t kModeAttributes = 0x001F;
// Window A: present, readable, writable.
constexpr uint8_t kWindowAttributes = 0x07;

// Mask size and position of red, green, blue and the reserved bits.
std::optional<std::array<uint8_t, 8>> DirectColourFields(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
      return std::array<uint8_t, 8>{5, 10, 5, 5, 5, 0, 1, 15};
    case 16:
      return std::array<uint8_t, 8>{5, 11, 6, 5, 5, 0, 0, 0};
    case 24:
      return std::array<uint8_t, 8>{8, 16, 8, 8, 8, 0, 0, 0};
    default:
      return std::nullopt;
  }
}

uint32_t MemoryBytes(const VideoSettings& settings) { return settings.memoryKB * 1024; }

uint64_t ScreenBytes(const ModeGeometry& mode) {
  return static_cast<uint64_t>(mode.BytesPerLine()) * static_cast<uint64_t>(mode.height);
}

bool Offered(const VideoState& state, uint16_t number) {
  return std::find(state.vesaModes.begin(), state.vesaModes.end(), number) != state.vesaModes.end();
}

void PutFar(std::array<uint8_t, kInfoBlockSize>& block, size_t at, uint16_t segment, uint16_t offset) {
  StoreUint16(block, at, offset);
  StoreUint16(block, at + 2, segment);
}

void StoreBlock(VideoState& state, const RegisterBlock& regs,
                const std::array<uint8_t, kInfoBlockSize>& block) {
  const FarAddress target{regs.es, regs.di};
  for (size_t i = 0; i < block.size(); ++i) {
    state.memory.Write8(FarAddress{target.segment, static_cast<uint16_t>(target.offset + i)}, block[i]);
  }
}

void ControllerInformation(VideoState& state, RegisterBlock& regs) {
  std::array<uint8_t, kInfoBlockSize> block{};
  std::memcpy(block.data(), "VESA", 4);
  StoreUint16(block, 4, kVesaVersion);
  PutFar(block, 6, kVideoRomSegment, kRomOemString);
  // Capabilities (offset 10, 32 bits) stay 0: a fixed 6-bit DAC.
  PutFar(block, 14, kVideoRomSegment, kRomModeList);
  StoreUint16(block, 18, static_cast<uint16_t>(std::min<uint32_t>(state.settings.memoryKB / 64, 0xFFFF)));
  StoreBlock(state, regs, block);
  regs.ax = kVesaSuccess;
}

void ModeInformation(VideoState& state, RegisterBlock& regs) {
  const uint16_t number = regs.cx;
  const auto mode = VesaModeGeometry(number);
  if (!mode || !Offered(state, number)) {
    regs.ax = kVesaFailed;
    return;
  }
  std::array<uint8_t, kInfoBlockSize> block{};
  StoreUint16(block, 0, kModeAttributes);
  block[2] = kWindowAttributes;
  block[3] = 0;  // no window B
  StoreUint16(block, 4, state.settings.granularityKB);
  StoreUint16(block, 6, 64);  // window size in KB
  StoreUint16(block, 8, kVideoWindowSegment);
  StoreUint16(block, 10, 0);
  // The window function pointer (offset 12) stays 0: programs use 4F05h.
  StoreUint16(block, 16, static_cast<uint16_t>(mode->BytesPerLine()));
  StoreUint16(block, 18, static_cast<uint16_t>(mode->width));
  StoreUint16(block, 20, static_cast<uint16_t>(mode->height));
  block[22] = 8;
  block[23] = static_cast<uint8_t>(mode->charHeight);
  block[24] = 1;  // planes
  block[25] = static_cast<uint8_t>(mode->bitsPerPixel);
  block[26] = 1;  // banks
  block[27] = mode->bitsPerPixel == 8 ? kMemoryModelPackedPixel : kMemoryModelDirectColour;
  block[28] = 0;  // bank size
  block[29] = ImagePages(*mode, MemoryBytes(state.settings));
  block[30] = 1;
  // Direct colour: size and position of red, green, blue and the unused bits.
  if (const auto fields = DirectColourFields(mode->bitsPerPixel)) {
    std::copy(fields->begin(), fields->end(), block.begin() + 31);
  }
  StoreBlock(state, regs, block);
  regs.ax = kVesaSuccess;
}

void SetVesaMode(VideoState& state, RegisterBlock& regs) {
  const uint16_t number = regs.bx & static_cast<uint16_t>(~kKeepMemoryFlag);
  const bool clearMemory = !(regs.bx & kKeepMemoryFlag);
  // The standard VGA modes can be set through the VESA BIOS too.
  std::optional<ModeGeometry> mode;
  if (number < 0x100) {
    mode = BiosMode(static_cast<uint8_t>(number));
  } else if (Offered(state, number)) {
    mode = VesaModeGeometry(number);
  }
  if (!mode) {
    regs.ax = kVesaFailed;
    return;
  }
  SetMode(state, *mode, clearMemory);
  regs.ax = kVesaSuccess;
}

void WindowControl(VideoState& state, RegisterBlock& regs) {
  if (regs.bl() != 0) {  // only window A exists
    regs.ax = kVesaFailed;
    return;
  }
  if (regs.bh() == 0x01) {
    regs.dx = state.windowPosition;
    regs.ax = kVesaSuccess;
    return;
  }
  if (regs.bh() != 0x00 ||
      static_cast<uint64_t>(regs.dx) * state.GranularityBytes() >= state.videoMemory.size()) {
    regs.ax = kVesaFailed;
    return;
  }
  state.SetWindowPosition(regs.dx);
  regs.ax = kVesaSuccess;
}

void DisplayStartControl(VideoState& state, RegisterBlock& regs) {
  if (state.mode.layout == MemoryLayout::Text) {
    regs.ax = kVesaFailed;
    return;
  }
  switch (regs.bl()) {
    case 0x01:
      regs.SetBh(0);
      regs.cx = state.displayStartPixel;
      regs.dx = state.displayStartLine;
      regs.ax = kVesaSuccess;
      return;
    case 0x00:
    case 0x80: {
      const uint64_t start = StartOffset(state.mode, regs.cx, regs.dx);
      if (regs.bh() != 0 ||
          (state.mode.layout == MemoryLayout::Linear && start >= state.videoMemory.size())) {
        regs.ax = kVesaFailed;
        return;
      }
      state.displayStartPixel = regs.cx;
      state.displayStartLine = regs.dx;
      regs.ax = kVesaSuccess;
      return;
    }
    default:
      regs.ax = kVesaFailed;
      return;
  }
}

}  // namespace

std::optional<ModeGeometry> VesaModeGeometry(uint16_t number) {
  for (const VesaMode& m : kVesaModes) {
    if (m.number == number)
      return ModeGeometry{m.number, MemoryLayout::Linear, m.width, m.height, m.bitsPerPixel, 16};
  }
  return std::nullopt;
}

std::vector<uint16_t> OfferedVesaModes(const VideoSettings& settings) {
  std::vector<uint16_t> offered;
  if (!settings.vesaPresent) return offered;
  for (const VesaMode& m : kVesaModes) {
    const bool refused = std::find(settings.refusedModes.begin(), settings.refusedModes.end(), m.number) !=
                         settings.refusedModes.end();
    if (!refused && ScreenBytes(*VesaModeGeometry(m.number)) <= MemoryBytes(settings))
      offered.push_back(m.number);
  }
  return offered;
}

uint8_t ImagePages(const ModeGeometry& mode, uint32_t memoryBytes) {
  const uint64_t screenBytes = ScreenBytes(mode);
  const uint64_t screens = screenBytes == 0 ? 0 : memoryBytes / screenBytes;
  return static_cast<uint8_t>(std::clamp<uint64_t>(screens, 1, 256) - 1);
}

void HandleVesa(VideoState& state, RegisterBlock& regs) {
  if (!state.settings.vesaPresent) return;
  switch (regs.al()) {
    case 0x00:
      ControllerInformation(state, regs);
      return;
    case 0x01:
      ModeInformation(state, regs);
      return;
    case 0x02:
      SetVesaMode(state, regs);
      return;
    case 0x03:
      regs.bx = state.mode.number;
      regs.ax = kVesaSuccess;
      return;
    case 0x05:
      WindowControl(state, regs);
      return;
    case 0x07:
      DisplayStartControl(state, regs);
      return;
    default:
      regs.ax = kVesaFailed;
      return;
  }
}

}  // namespace rarido::platform
