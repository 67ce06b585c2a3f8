#pragma once
// The keys every host hands to the program, whatever reports them: a host
// passes the keys that give no text by the program's key names ("Escape",
// "Enter", "Tab", "Backspace", "Up", "Down", "Left", "Right", "F1".."F11")
// and text one byte at a time. Other keys stay with the host (F12 takes a
// screenshot in the window).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace rarido::host {

// The names of the keys a host passes on, in the case given above.
const std::vector<std::string_view>& HostKeyNames();
// The BIOS key of one of those names; any other name gives nothing.
std::optional<platform::Key> BiosKeyForHostKey(std::string_view name);
// The BIOS key of a byte of host text: printable ASCII only.
std::optional<platform::Key> BiosKeyForText(uint8_t byte);

}  // namespace rarido::host
