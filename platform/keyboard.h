#pragma once
// The BIOS keyboard: a ring buffer of 16 words (15 usable) in the BIOS data
// area, each word the scan code in the high byte and the character in the low
// byte. A key pushed into a full buffer is dropped, as the BIOS does.

#include <cstdint>
#include <optional>
#include <string>

namespace rarido::platform {

class Memory;

struct Key {
  uint8_t scanCode = 0;
  uint8_t character = 0;
  bool operator==(const Key&) const = default;
};

// Named keys for hosts and scripts: "Escape", "Enter", "Tab", "Backspace",
// "Space", "F1".."F12", "Up", "Down", "Left", "Right", "Home", "End",
// "PageUp", "PageDown", "Insert", "Delete", or one printable character. Names are compared without regard to
// case; a single character stands for itself. Unknown names give nothing.
std::optional<Key> KeyByName(const std::string& name);
// The key a host character (a printable byte 32..126) produces.
Key KeyForCharacter(uint8_t character);

class Keyboard {
 public:
  explicit Keyboard(Memory& memory);

  // Host side: puts a key into the ring buffer; false when the buffer was full
  // and the key was dropped.
  bool Push(Key key);
  bool BufferEmpty() const;

  // Program side: takes the next key without waiting. "" when none is waiting;
  // one byte (the character); or two bytes 0 and the scan code when the
  // character is 0 or E0h. Not a poll: Machine::ReadKeyNoWait is.
  std::string ReadKeyNoWait();
  // The next key word without taking it (INT 16h function 1).
  std::optional<Key> Peek() const;
  // Takes the next key word, if any (INT 16h function 0).
  std::optional<Key> Take();

 private:
  Memory& memory_;
};

}  // namespace rarido::platform
