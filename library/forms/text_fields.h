#pragma once
// Fixed-width text fields of the control and form records, and the name
// rules every lookup uses: names are upper-cased (letters a-z only) and
// trimmed of spaces; NUL bytes are never trimmed, so a field that was never
// stored matches no name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ascii_case.h"

namespace rarido::forms_detail {

using platform::TrimSpaces;
std::string UpperTrim(const std::string& text);

// Stores text left-aligned, cut to the width and padded with spaces.
void StoreText(char* field, size_t width, const std::string& text);
std::string FieldText(const char* field, size_t width);
// True while every byte of the field is still NUL.
bool NeverStored(const char* field, size_t width);
// A stored name field matches a given name (already upper-cased and trimmed)
// when both agree after upper-casing and trimming the field. A name with a
// NUL byte in it names nothing.
bool NameMatches(const char* field, size_t width, const std::string& givenName);

// Decimal text of a number, without blanks.
std::string DecimalText(int value);
// A computed coordinate narrowed to 16 bits, held at the nearest end.
int16_t Saturate16(int value);

}  // namespace rarido::forms_detail
