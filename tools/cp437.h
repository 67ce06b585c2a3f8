#pragma once
// Code page 437, the character set of the shell's text: the Unicode character
// that each byte stands for.

#include <cstdint>

namespace assets {

// The Unicode character shown for a code page 437 byte. Codes 1 to 31 and 127
// map to the graphic characters that the PC's character generator shows for
// them; code 0 maps to 0.
char32_t Cp437ToUnicode(std::uint8_t code);

}  // namespace assets
