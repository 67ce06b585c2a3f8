#pragma once
// The keys every host hands to the program, whatever reports them: a host
// passes the keys that give no text by the program's key names ("Escape",
// "Enter", "Tab", "Backspace", "Up", "Down", "Left", "Right", "F1".."F11")
// and text as code page 437 bytes, one key a byte. Other keys stay with the
// host (F12 takes a screenshot in the window).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace rarido::host {

// The names of the keys a host passes on, in the case given above.
const std::vector<std::string_view>& HostKeyNames();
// The BIOS key of one of those names; any other name gives nothing.
std::optional<platform::Key> BiosKeyForHostKey(std::string_view name);
// The BIOS key of a code page 437 text byte: printable ASCII and the bytes
// from 80h up; control bytes give nothing.
std::optional<platform::Key> BiosKeyForText(uint8_t byte);

// The code page 437 byte a program is given for a typed character: printable
// ASCII as it is, other characters where code page 437 has them at 80h or
// above (ä 84h, ß E1h); nothing for the rest.
std::optional<uint8_t> TypedCp437Byte(char32_t character);
// The characters of UTF-8 text; a malformed sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Typed UTF-8 text as the program's bytes; characters without one are left
// out, each given to untypable when it is set.
std::string TypedTextToCp437(std::string_view text,
                             const std::function<void(char32_t character)>& untypable = nullptr);
// One character as UTF-8.
std::string EncodeUtf8(char32_t character);

}  // namespace rarido::host
