#pragma once
// Stores of a repeated 8-byte unit, for filling video memory with pixel
// patterns memset cannot make. On x86-64 one string store does it at
// memset's speed; vector store loops reach about three quarters of that on
// a screen-sized block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rarido::platform {

// count copies of unit, back to back from target on.
inline void FillWithUnit(uint8_t* target, const std::array<uint8_t, 8>& unit, size_t count) {
#if defined(__x86_64__) && defined(__GNUC__)
  uint64_t value = 0;
  std::memcpy(&value, unit.data(), sizeof value);
  asm volatile("rep stosq" : "+D"(target), "+c"(count) : "a"(value) : "memory");
#else
  for (size_t i = 0; i < count; ++i) std::memcpy(target + i * unit.size(), unit.data(), unit.size());
#endif
}

}  // namespace rarido::platform
