#pragma once
// The display driver image in the 2500-byte driver buffer: an entry stub, the
// 256-entry dispatch table, the dispatcher tail with the return stub, and the
// bodies of functions 0 to 9, in one of two variants. The dispatcher jumps to
// image offset 3 + table entry.

#include <array>
#include <cstdint>
#include <string>

namespace rarido::driver {

enum class DriverVariant { EightBit, SixteenBit };

// The variant for a screen of bitsPerPixel.
constexpr DriverVariant VariantFor(int bitsPerPixel) {
  return bitsPerPixel == 8 ? DriverVariant::EightBit : DriverVariant::SixteenBit;
}

inline constexpr int kFunctionCount = 10;
inline constexpr uint16_t kEntryStubSize = 9;
inline constexpr uint16_t kDispatchTableOffset = kEntryStubSize;
inline constexpr uint16_t kDispatchTableSize = 512;
inline constexpr uint16_t kDispatcherTailSize = 30;
inline constexpr uint16_t kReturnStubOffset = 548;
inline constexpr uint16_t kJumpBias = 3;  // the dispatcher jumps to 3 + entry
inline constexpr uint16_t kFirstFunctionOffset = kEntryStubSize + kDispatchTableSize + kDispatcherTailSize;
static_assert(kFirstFunctionOffset == kReturnStubOffset + kJumpBias);

// Function sizes of the 8-bit and 16-bit variants; only BlitPicture differs,
// by the 16-bit variant's source conversion.
inline constexpr std::array<uint16_t, kFunctionCount> kEightBitSizes = {7,   48,  43, 51, 482,
                                                                        371, 365, 77, 24, 65};
inline constexpr std::array<uint16_t, kFunctionCount> kSixteenBitSizes = {7,   48,  43, 51, 598,
                                                                          371, 365, 77, 24, 65};

// Size in bytes of function k's body in the variant.
uint16_t FunctionSize(DriverVariant variant, int function);

// The dispatch table entry of function number 0..255: function k (0..9)
// starts at image offset entry + 3; higher numbers lead to the return stub.
// Entry 0 is 548; entry k is entry k - 1 plus the size of function k - 1.
constexpr uint16_t DispatchEntry(DriverVariant variant, int function) {
  if (function >= kFunctionCount) return kReturnStubOffset - kJumpBias;
  const auto& sizes = variant == DriverVariant::EightBit ? kEightBitSizes : kSixteenBitSizes;
  uint16_t entry = kReturnStubOffset;
  for (int k = 0; k < function; ++k) entry = static_cast<uint16_t>(entry + sizes[static_cast<size_t>(k)]);
  return entry;
}

// Image offset where function k's body starts.
uint16_t FunctionOffset(DriverVariant variant, int function);
uint16_t ImageSize(DriverVariant variant);

// The driver as the library carries it: the image written as hexadecimal
// digit pairs. Its bytes name each part; they are not processor instructions,
// since the routines behind the entry offsets are the library's own.
std::string DriverHexText(DriverVariant variant);

}  // namespace rarido::driver
