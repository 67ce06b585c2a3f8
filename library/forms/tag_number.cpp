#include "library/forms/tag_number.h"

#include <algorithm>

#include "library/forms/text_fields.h"

namespace rarido::forms_detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents are held within this bound; anything larger already puts every
// value far beyond the 16-bit range, or rounds it to 0.
constexpr long kExponentBound = 100000;

}  // namespace

int16_t ReadTagNumber(const std::string& value) {
  size_t pos = 0;
  while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t')) ++pos;

  bool negative = false;
  if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
    negative = value[pos] == '-';
    ++pos;
  }

  // The digits without the point, and how many of them stand before it.
  std::string digits;
  long pointPosition = 0;
  while (pos < value.size() && IsDigit(value[pos])) {
    digits += value[pos++];
    ++pointPosition;
  }
  if (pos < value.size() && value[pos] == '.') {
    ++pos;
    while (pos < value.size() && IsDigit(value[pos])) digits += value[pos++];
  }
  if (digits.empty()) return 0;

  // An exponent counts only when at least one digit follows the letter.
  if (pos < value.size() && (value[pos] == 'E' || value[pos] == 'e')) {
    size_t exponentPos = pos + 1;
    bool exponentNegative = false;
    if (exponentPos < value.size() && (value[exponentPos] == '+' || value[exponentPos] == '-')) {
      exponentNegative = value[exponentPos] == '-';
      ++exponentPos;
    }
    if (exponentPos < value.size() && IsDigit(value[exponentPos])) {
      long exponent = 0;
      while (exponentPos < value.size() && IsDigit(value[exponentPos])) {
        exponent = std::min(kExponentBound, exponent * 10 + (value[exponentPos] - '0'));
        ++exponentPos;
      }
      pointPosition += exponentNegative ? -exponent : exponent;
    }
  }

  const long digitCount = static_cast<long>(digits.size());
  auto digitAt = [&](long k) { return (k >= 0 && k < digitCount) ? digits[k] - '0' : 0; };

  // The integer part, held at 32768 in magnitude: enough to saturate either end.
  constexpr long kMagnitudeBound = 32768;
  long magnitude = 0;
  for (long k = 0; k < pointPosition; ++k) {
    if (k >= digitCount && magnitude == 0) break;
    magnitude = std::min(kMagnitudeBound + 1, magnitude * 10 + digitAt(k));
  }

  // Round on the fraction: above one half up, exactly one half to even.
  const int firstFractionDigit = digitAt(pointPosition);
  bool restNonZero = false;
  for (long k = std::max(pointPosition + 1, 0L); k < digitCount; ++k) {
    if (digits[k] != '0') {
      restNonZero = true;
      break;
    }
  }
  if (firstFractionDigit > 5 || (firstFractionDigit == 5 && (restNonZero || magnitude % 2 == 1))) {
    ++magnitude;
  }

  return Saturate16(static_cast<int>(negative ? -magnitude : magnitude));
}

}  // namespace rarido::forms_detail
