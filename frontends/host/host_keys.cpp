#include "frontends/host/host_keys.h"

#include <algorithm>
#include <string>

namespace rarido::host {

const std::vector<std::string_view>& HostKeyNames() {
  static const std::vector<std::string_view> kNames = {
      "Escape", "Enter", "Tab", "Backspace", "Up", "Down", "Left", "Right", "F1",  "F2",
      "F3",     "F4",    "F5",  "F6",        "F7", "F8",   "F9",   "F10",   "F11",
  };
  return kNames;
}

std::optional<platform::Key> BiosKeyForHostKey(std::string_view name) {
  const auto& names = HostKeyNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) return std::nullopt;
  return platform::KeyByName(std::string(name));
}

std::optional<platform::Key> BiosKeyForText(uint8_t byte) {
  if (byte < 32 || byte >= 127) return std::nullopt;
  return platform::KeyForCharacter(byte);
}

}  // namespace rarido::host
