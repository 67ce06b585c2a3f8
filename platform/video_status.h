#pragma once
// Input status register 1 (port 3DAh) of the VGA, derived from the time.

#include <cstdint>

namespace rarido::platform {

inline constexpr double kFramesPerSecond = 70.0;
inline constexpr uint8_t kStatusDisplayInactive = 0x01;
inline constexpr uint8_t kStatusVerticalRetrace = 0x08;

// The status bits at a moment, in seconds.
uint8_t InputStatus(double seconds);

}  // namespace rarido::platform
