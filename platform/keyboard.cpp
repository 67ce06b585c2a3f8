// The BIOS keyboard buffer. The BIOS keeps a ring of 16 words at 0040:001E
// with the head (next word to read) at 0040:001A and the tail (next free
// word) at 0040:001C, both offsets from segment 0040h. Head equal to tail
// means empty; a tail one word behind the head means full, so only 15 words
// are ever used. The buffer's start and end offsets sit at 0040:0080/0082.

#include "platform/keyboard.h"

#include <array>

#include "platform/ascii_case.h"
#include "platform/memory.h"

namespace rarido::platform {

namespace {

constexpr uint32_t kBda = kBiosDataSegment * 16;
constexpr uint32_t kHeadAddress = kBda + 0x1A;
constexpr uint32_t kTailAddress = kBda + 0x1C;
constexpr uint32_t kBufferStartAddress = kBda + 0x80;
constexpr uint32_t kBufferEndAddress = kBda + 0x82;
constexpr uint16_t kBufferStart = 0x1E;
constexpr uint16_t kBufferEnd = 0x3E;

// Slots are two bytes apart and the end offset is no slot itself: from 3Ch the sum is 3Eh, so the
// result wraps to 1Eh.
uint16_t NextSlot(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset >= kBufferEnd ? kBufferStart : offset;
}

// US layout scan codes of the printable characters 32..126.
uint8_t ScanCodeOf(uint8_t c) {
  // Both characters of a key give one scan code, since shift changes the character and not the
  // key: '1' and '!' are both 2.
  static constexpr std::array<std::pair<const char*, uint8_t>, 13> kRows = {{
      {"1!", 2},
      {"2@", 3},
      {"3#", 4},
      {"4$", 5},
      {"5%", 6},
      {"6^", 7},
      {"7&", 8},
      {"8*", 9},
      {"9(", 10},
      {"0)", 11},
      {"-_", 12},
      {"=+", 13},
      {"`~", 41},
  }};
  static constexpr const char* kLetters[] = {"qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
  static constexpr const char* kShifted[] = {"QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
  // Keys of a letter row have consecutive scan codes, so the position in the string is added to
  // the row's first code: 'd' and 'D', at index 2 of the second row, give 30 + 2 = 32. One index
  // reads both strings, so the plain and shifted rows must match position by position.
  static constexpr uint8_t kFirstScan[] = {16, 30, 44};
  if (c == ' ') return 57;
  if (c == '\\' || c == '|') return 43;
  for (const auto& [keys, scan] : kRows)
    if (c == static_cast<uint8_t>(keys[0]) || c == static_cast<uint8_t>(keys[1])) return scan;
  for (int row = 0; row < 3; ++row)
    for (int i = 0; kLetters[row][i] != 0; ++i)
      if (c == static_cast<uint8_t>(kLetters[row][i]) || c == static_cast<uint8_t>(kShifted[row][i]))
        return static_cast<uint8_t>(kFirstScan[row] + i);
  return 0;
}

}  // namespace

Key KeyForCharacter(uint8_t character) { return Key{ScanCodeOf(character), character}; }

std::optional<Key> KeyByName(const std::string& name) {
  if (name.size() == 1) return KeyForCharacter(static_cast<uint8_t>(name[0]));
  struct Named {
    const char* name;
    Key key;
  };
  static const Named kNamed[] = {
      {"ESCAPE", {1, 27}},   {"ENTER", {28, 13}}, {"TAB", {15, 9}},    {"BACKSPACE", {14, 8}},
      {"SPACE", {57, 32}},   {"UP", {72, 0}},     {"LEFT", {75, 0}},   {"RIGHT", {77, 0}},
      {"DOWN", {80, 0}},     {"HOME", {71, 0}},   {"END", {79, 0}},    {"PAGEUP", {73, 0}},
      {"PAGEDOWN", {81, 0}}, {"INSERT", {82, 0}}, {"DELETE", {83, 0}}, {"F11", {133, 0}},
      {"F12", {134, 0}},
  };
  const std::string upper = AsciiUpper(name);
  for (const Named& named : kNamed)
    if (upper == named.name) return named.key;
  // F1..F10 have the scan codes 59..68.
  for (int number = 1; number <= 10; ++number)
    if (upper.size() > 1 && upper[0] == 'F' && upper.substr(1) == std::to_string(number))
      return Key{static_cast<uint8_t>(58 + number), 0};
  return std::nullopt;
}

// The ring starts empty. Its whole state lives in the machine's memory and none in this object, so
// a program that writes these words directly changes what Push and Take see.
Keyboard::Keyboard(Memory& memory) : memory_(memory) {
  memory_.Write16(kHeadAddress, kBufferStart);
  memory_.Write16(kTailAddress, kBufferStart);
  memory_.Write16(kBufferStartAddress, kBufferStart);
  memory_.Write16(kBufferEndAddress, kBufferEnd);
}

bool Keyboard::Push(Key key) {
  const uint16_t tail = memory_.Read16(kTailAddress);
  const uint16_t next = NextSlot(tail);
  // A tail moved onto the head would make a full ring look empty, so one slot stays unused. With
  // the head at 1Eh, fifteen keys bring the tail to 3Ch; the next slot is 1Eh again and the
  // sixteenth key is refused.
  if (next == memory_.Read16(kHeadAddress)) return false;
  // For 'a', scan code 30 and character 61h, the word is 1E61h. The tail moves only once the word
  // is in its slot.
  memory_.Write16(kBda + tail, static_cast<uint16_t>(key.scanCode << 8 | key.character));
  memory_.Write16(kTailAddress, next);
  return true;
}

bool Keyboard::BufferEmpty() const { return memory_.Read16(kHeadAddress) == memory_.Read16(kTailAddress); }

std::optional<Key> Keyboard::Peek() const {
  if (BufferEmpty()) return std::nullopt;
  const uint16_t word = memory_.Read16(kBda + memory_.Read16(kHeadAddress));
  return Key{static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)};
}

std::optional<Key> Keyboard::Take() {
  std::optional<Key> key = Peek();
  if (key) memory_.Write16(kHeadAddress, NextSlot(memory_.Read16(kHeadAddress)));
  return key;
}

std::string Keyboard::ReadKeyNoWait() {
  const std::optional<Key> key = Take();
  if (!key) return "";
  // Up (scan code 72, character 0) comes back as the bytes 0 and 72. The braces build the string
  // from two characters, which keeps the leading zero byte.
  if (key->character == 0 || key->character == 0xE0)
    return std::string{'\0', static_cast<char>(key->scanCode)};
  return std::string(1, static_cast<char>(key->character));
}

}  // namespace rarido::platform
