#pragma once
// Number values of property texts: a decimal number read from the start of
// the value (leading blanks skipped, optional sign, digits, fraction and
// exponent), rounded to the nearest integer with ties to even, held at
// -32768 or 32767 when it lies beyond them. Text that does not begin with a
// number reads as 0.

#include <cstdint>
#include <string>

namespace rarido::forms_detail {

int16_t ReadTagNumber(const std::string& value);

}  // namespace rarido::forms_detail
