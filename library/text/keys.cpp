/*
 * Turns ReadKey's text into a KeyPress by its length and leading zero byte, and a Key back into
 * such text.
 */
#include "library/text/text.h"

namespace rarido {

KeyPress KeyPressOf(const std::string& read) {
  // A scan code Key does not name is still kept as its number.
  if (read.size() == 2 && read[0] == '\0') return {static_cast<Key>(static_cast<uint8_t>(read[1])), 0};
  if (read.size() == 1) return {Key::None, read[0]};
  return {};
}

KeyPress ReadKeyPress(Library& lib) { return KeyPressOf(ReadKey(lib)); }

std::string KeyText(Key key) { return std::string(1, '\0') + static_cast<char>(key); }

// Without the None test, two zero bytes would match Key::None.
bool IsKey(const std::string& read, Key key) { return key != Key::None && read == KeyText(key); }

}  // namespace rarido
