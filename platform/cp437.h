#pragma once
// Code page 437, the character set of the PC's character generator: the
// Unicode character each byte shows, used to pick the BIOS glyphs out of
// Unicode console fonts.

#include <cstdint>
#include <optional>

namespace rarido::platform {

// The Unicode character a code page 437 byte shows. Codes 1 to 31 and 127 are
// the graphic characters of the character generator; code 0 shows nothing and
// gives no character.
std::optional<char32_t> Cp437ToUnicode(uint8_t code);

// A second Unicode character that fonts use for the same shape, for the few
// codes whose standard character some fonts list under a near twin (the
// pointers of codes 10h and 11h are often given as triangles).
std::optional<char32_t> Cp437Alternative(uint8_t code);

}  // namespace rarido::platform
