#include "library/device/driver_image.h"

#include <algorithm>

namespace rarido::driver {

namespace {

// Function sizes of the 8-bit and 16-bit variants; only BlitPicture differs,
// by the 16-bit variant's source conversion.
constexpr std::array<uint16_t, kFunctionCount> kEightBitSizes = {7, 48, 43, 51, 482, 371, 365, 77, 24, 65};
constexpr std::array<uint16_t, kFunctionCount> kSixteenBitSizes = {7, 48, 43, 51, 598, 371, 365, 77, 24, 65};

constexpr std::array<const char*, kFunctionCount> kFunctionTags = {
    "IDENT",      "PIXELADDRESS", "WRITEPIXEL",     "READPIXEL",     "BLITPICTURE",
    "GRABREGION", "FILLREGION",   "FRAMERECTANGLE", "PALETTELOOKUP", "PACKCOLOUR"};

void AppendHexByte(std::string& hex, uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  hex += kDigits[value >> 4];
  hex += kDigits[value & 0x0F];
}

// A part of size bytes: its tag text, cut to the size, then zero bytes.
void AppendTaggedPart(std::string& hex, const std::string& tag, uint16_t size) {
  for (uint16_t i = 0; i < size; ++i) AppendHexByte(hex, i < tag.size() ? static_cast<uint8_t>(tag[i]) : 0);
}

}  // namespace

uint16_t FunctionSize(DriverVariant variant, int function) {
  const auto& sizes = variant == DriverVariant::EightBit ? kEightBitSizes : kSixteenBitSizes;
  return sizes.at(static_cast<size_t>(function));
}

namespace {

// Entry 0 is 548; entry k is entry k - 1 plus the size of function k - 1.
constexpr std::array<uint16_t, kFunctionCount> Entries(const std::array<uint16_t, kFunctionCount>& sizes) {
  std::array<uint16_t, kFunctionCount> entries{};
  uint16_t entry = kReturnStubOffset;
  for (int k = 0; k < kFunctionCount; ++k) {
    entries[static_cast<size_t>(k)] = entry;
    entry = static_cast<uint16_t>(entry + sizes[static_cast<size_t>(k)]);
  }
  return entries;
}

constexpr auto kEightBitEntries = Entries(kEightBitSizes);
constexpr auto kSixteenBitEntries = Entries(kSixteenBitSizes);

}  // namespace

uint16_t DispatchEntry(DriverVariant variant, int function) {
  // Higher function numbers jump to the return stub.
  if (function >= kFunctionCount) return kReturnStubOffset - kJumpBias;
  const auto& entries = variant == DriverVariant::EightBit ? kEightBitEntries : kSixteenBitEntries;
  return entries[static_cast<size_t>(function)];
}

uint16_t FunctionOffset(DriverVariant variant, int function) {
  return static_cast<uint16_t>(DispatchEntry(variant, function) + kJumpBias);
}

uint16_t ImageSize(DriverVariant variant) {
  return static_cast<uint16_t>(FunctionOffset(variant, kFunctionCount - 1) +
                               FunctionSize(variant, kFunctionCount - 1));
}

std::string DriverHexText(DriverVariant variant) {
  std::string hex;
  hex.reserve(2 * ImageSize(variant));
  AppendTaggedPart(hex, "INT C2h", kEntryStubSize);
  for (int function = 0; function < 256; ++function) {
    const uint16_t entry = DispatchEntry(variant, function);
    AppendHexByte(hex, static_cast<uint8_t>(entry & 0xFF));
    AppendHexByte(hex, static_cast<uint8_t>(entry >> 8));
  }
  // The dispatcher tail ends with the 3-byte return stub at image offset 548.
  constexpr uint16_t kTailBeforeStub = kReturnStubOffset - kDispatchTableOffset - kDispatchTableSize;
  AppendTaggedPart(hex, "DISPATCH", kTailBeforeStub);
  AppendTaggedPart(hex, "RET", kDispatcherTailSize - kTailBeforeStub);
  for (int function = 0; function < kFunctionCount; ++function) {
    AppendTaggedPart(hex, kFunctionTags[static_cast<size_t>(function)], FunctionSize(variant, function));
  }
  return hex;
}

}  // namespace rarido::driver
