/*
 * Converts between strings and the space-padded, unterminated fields of the records, and compares
 * names in one normal form.
 */
#include "library/forms/text_fields.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii_case.h"

namespace rarido::forms_detail {

std::string UpperTrim(const std::string& text) { return TrimSpaces(platform::AsciiUpper(text)); }

void StoreText(char* field, size_t width, const std::string& text) {
  // Bounding the copy by the width also keeps the padding length from wrapping below zero.
  size_t copied = std::min(width, text.size());
  std::memcpy(field, text.data(), copied);
  std::memset(field + copied, ' ', width - copied);
}

std::string FieldText(const char* field, size_t width) { return std::string(field, width); }

bool NeverStored(const char* field, size_t width) {
  return std::all_of(field, field + width, [](char c) { return c == '\0'; });
}

bool NameMatches(const char* field, size_t width, const std::string& givenName) {
  // A field never stored holds only NULs, which trimming keeps, so an equally long name of NULs
  // would otherwise match it.
  if (givenName.find('\0') != std::string::npos) return false;
  return UpperTrim(FieldText(field, width)) == givenName;
}

std::string DecimalText(int value) { return std::to_string(value); }

int16_t Saturate16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace rarido::forms_detail
