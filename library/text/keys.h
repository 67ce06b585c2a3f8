#pragma once
// Names for the keys ReadKey gives: an extended key (a cursor key, a function
// key, Insert, Delete, Home, End, Page Up and Down) comes as two bytes, 0 and
// its scan code; any other key as its character.

#include <cstdint>
#include <string>

#include "library/text/text.h"

namespace rarido {

/// The extended keys, by their scan codes.
enum class Key : uint8_t {
  None = 0,
  F1 = 59,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Home = 71,
  Up = 72,
  PageUp = 73,
  Left = 75,
  Right = 77,
  End = 79,
  Down = 80,
  PageDown = 81,
  Insert = 82,
  Delete = 83,
  F11 = 133,
  F12 = 134,
};

/// The characters of the keys that have one but no letter.
inline constexpr char kBackspaceKey = 8;
inline constexpr char kTabKey = 9;
inline constexpr char kEnterKey = 13;
inline constexpr char kEscapeKey = 27;
inline constexpr char kSpaceKey = ' ';

/// A key read without waiting: none, an extended key, or a character.
struct KeyPress {
  Key key = Key::None;  ///< the extended key; None for a character or no key
  char character = 0;   ///< the character; 0 for an extended key or no key
  bool Empty() const { return key == Key::None && character == 0; }
};

/// What ReadKey's text stands for.
KeyPress KeyPressOf(const std::string& read);

/// ReadKey as a KeyPress.
KeyPress ReadKeyPress(Library& lib);

/// The text ReadKey gives for the extended key: 0 and its scan code. (A
/// literal "\0K" is the empty string to std::string, so compare with this.)
std::string KeyText(Key key);

/// True when ReadKey's text is the extended key.
bool IsKey(const std::string& read, Key key);

}  // namespace rarido
