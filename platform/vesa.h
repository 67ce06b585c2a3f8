#pragma once
// The VESA BIOS Extensions, version 1.2: controller and mode information,
// mode set, window position and display start (INT 10h AH = 4Fh).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/int10_modes.h"

namespace rarido::platform {

struct RegisterBlock;
struct VideoSettings;
struct VideoState;

inline constexpr uint16_t kVesaSuccess = 0x004F;
inline constexpr uint16_t kVesaFailed = 0x014F;
inline constexpr uint16_t kVesaVersion = 0x0102;

// The geometry of a VESA mode the card knows, listed or not.
std::optional<ModeGeometry> VesaModeGeometry(uint16_t number);

// The VESA modes the card offers with these settings: those that fit in the
// video memory and are not refused, none without a VESA BIOS.
std::vector<uint16_t> OfferedVesaModes(const VideoSettings& settings);

// Image pages of a mode: the whole screens that fit in the video memory, less
// one (at most 255).
uint8_t ImagePages(const ModeGeometry& mode, uint32_t memoryBytes);

void HandleVesa(VideoState& state, RegisterBlock& regs);

}  // namespace rarido::platform
