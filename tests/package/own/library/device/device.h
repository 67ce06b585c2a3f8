#pragma once
// A program's own header of the same name as one of the library's.

namespace own {
inline constexpr const char* kDeviceHeader = "own library/device/device.h";
}  // namespace own
