/*
 * Translates what a host keyboard delivers into keys and code page 437 bytes for the emulated
 * machine. Named keys go through a fixed list to a BIOS key. Typed text takes another path: UTF-8
 * is decoded to characters, each is looked up as a CP437 byte, and BiosKeyForText can turn such a
 * byte into a key. EncodeUtf8 goes the opposite way for one character.
 */
#include "frontends/host/host_keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/cp437.h"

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
  // The list is the gate: a name outside it is refused whether or not KeyByName would know it.
  if (std::find(names.begin(), names.end(), name) == names.end()) return std::nullopt;
  return platform::KeyByName(std::string(name));
}

std::optional<platform::Key> BiosKeyForText(uint8_t byte) {
  // Control codes and 127 are not text.
  if (byte < 32 || byte == 127) return std::nullopt;
  return platform::KeyForCharacter(byte);
}

std::optional<uint8_t> TypedCp437Byte(char32_t character) {
  if (character >= 32 && character < 127) return static_cast<uint8_t>(character);
  // Built once, at the first character outside printable ASCII; 0 marks a byte without a
  // character.
  static const std::array<char32_t, 128> kUpperHalf = [] {
    std::array<char32_t, 128> table{};
    for (int byte = 0x80; byte <= 0xFF; ++byte)
      table[byte - 0x80] = platform::Cp437ToUnicode(static_cast<uint8_t>(byte)).value_or(0);
    return table;
  }();
  const auto found = std::find(kUpperHalf.begin(), kUpperHalf.end(), character);
  // Character 0 is refused explicitly, because it would match such a 0 entry. U+00E9, at index 2,
  // gives 0x82.
  if (character == 0 || found == kUpperHalf.end()) return std::nullopt;
  return static_cast<uint8_t>(0x80 + (found - kUpperHalf.begin()));
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string characters;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Length 0 means the byte cannot start a sequence, such as a stray continuation byte.
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next >> 6) == 2;
      value = value << 6 | (next & 0x3F);
    }
    // Overlong forms and surrogates are malformed too.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 AF decodes to 0x2F, below the 0x80 a two-byte form must reach, so it is rejected.
    if (valid && (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)))
      valid = false;
    characters.push_back(valid ? value : U'\uFFFD');
    // After a malformed lead only one byte is skipped, so a good character behind it survives: E2
    // 82 41 gives U+FFFD twice, then "A".
    i += valid ? static_cast<size_t>(length) : 1;
  }
  return characters;
}

// Characters without a byte, control characters such as a newline among them, are left out of the
// result and handed to untypable in text order; an empty function drops them silently.
std::string TypedTextToCp437(std::string_view text,
                             const std::function<void(char32_t character)>& untypable) {
  std::string bytes;
  for (const char32_t character : DecodeUtf8(text)) {
    if (const auto byte = TypedCp437Byte(character)) {
      bytes += static_cast<char>(*byte);
    } else if (untypable) {
      untypable(character);
    }
  }
  return bytes;
}

// Six bits go into each continuation byte, the rest into the lead: U+00E9 becomes C3 A9.
std::string EncodeUtf8(char32_t character) {
  std::string out;
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
  return out;
}

}  // namespace rarido::host
