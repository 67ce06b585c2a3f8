/*
 * Builds the driver image as hexadecimal text from the part sizes declared in the header. Every
 * position follows from those sizes: each body starts where the previous one ends, and the
 * dispatch table holds that start minus 3. DriverHexText must therefore append the parts in
 * exactly the order the offsets assume. InstallDisplayDriver decodes the text back into bytes for
 * the driver buffer.
 */
#include "library/device/driver_image.h"

#include <algorithm>

namespace rarido::driver {

namespace {

// Indexed by function number, so the order must match the size arrays.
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

// Throws std::out_of_range outside 0 to 9, whereas FunctionOffset maps higher numbers to the
// return stub.
uint16_t FunctionSize(DriverVariant variant, int function) {
  const auto& sizes = variant == DriverVariant::EightBit ? kEightBitSizes : kSixteenBitSizes;
  return sizes.at(static_cast<size_t>(function));
}

uint16_t FunctionOffset(DriverVariant variant, int function) {
  return static_cast<uint16_t>(DispatchEntry(variant, function) + kJumpBias);
}

// The last body ends the image: 2084 bytes for the 8-bit variant, 2200 for the 16-bit one.
uint16_t ImageSize(DriverVariant variant) {
  return static_cast<uint16_t>(FunctionOffset(variant, kFunctionCount - 1) +
                               FunctionSize(variant, kFunctionCount - 1));
}

std::string DriverHexText(DriverVariant variant) {
  std::string hex;
  hex.reserve(2 * ImageSize(variant));
  AppendTaggedPart(hex, "INT C2h", kEntryStubSize);
  for (int function = 0; function < 256; ++function) {
    // Low byte first, as the processor stores words: entry 0 is 548 (0224h) and is written as
    // "2402".
    const uint16_t entry = DispatchEntry(variant, function);
    AppendHexByte(hex, static_cast<uint8_t>(entry & 0xFF));
    AppendHexByte(hex, static_cast<uint8_t>(entry >> 8));
  }
  // The dispatcher tail ends with the 3-byte return stub at image offset 548.
  constexpr uint16_t kTailBeforeStub = kReturnStubOffset - kDispatchTableOffset - kDispatchTableSize;
  // 548 - 9 - 512 leaves 27 bytes here, and the stub takes the other 3 of the tail's 30.
  AppendTaggedPart(hex, "DISPATCH", kTailBeforeStub);
  AppendTaggedPart(hex, "RET", kDispatcherTailSize - kTailBeforeStub);
  for (int function = 0; function < kFunctionCount; ++function) {
    AppendTaggedPart(hex, kFunctionTags[static_cast<size_t>(function)], FunctionSize(variant, function));
  }
  return hex;
}

}  // namespace rarido::driver
