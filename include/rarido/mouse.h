#pragma once
// The mouse: its commands ("STATUS" with the click latch, "LIMIT",
// "LOWLIMIT", "ON", "OFF", "CTRL"), with names for the words and the button
// states, and the software-drawn cursor.

#include <cstdint>
#include <string>

#include "rarido/library.h"

namespace rarido {

/// "STATUS" and "CTRL" give the buttons and the position in a, b and c,
/// "CTRL" also moves the cursor, "ON" draws it; "LIMIT" and "LOWLIMIT" take
/// the range's limits in b and c; "OFF" takes the cursor off the screen.
void MouseCommand(Library& lib, const std::string& command, int16_t& a, int16_t& b, int16_t& c);
/// MouseCommand for the commands that need no arguments ("ON", "OFF"; the
/// results of "STATUS" and "CTRL" are dropped). True when the command word
/// is one MouseCommand knows; an unknown word does nothing, as always.
bool MouseCommand(Library& lib, const std::string& command);
/// MouseCommand with plain x and y, for "LIMIT" and "LOWLIMIT".
bool MouseCommand(Library& lib, const std::string& command, int16_t x, int16_t y);
/// "NORMAL": the built-in arrow; any other name: a cursor file.
void SetMouseCursor(Library& lib, const std::string& name);

/// MouseCommand's commands.
enum class MouseAction {
  Status,    ///< "STATUS": buttons and position, with the click latch
  Limit,     ///< "LIMIT": the upper limits of the pointer range
  LowLimit,  ///< "LOWLIMIT": the lower limits
  On,        ///< "ON": show the software cursor
  Off,       ///< "OFF": hide it
  Ctrl,      ///< "CTRL": the polling step that moves the cursor
};

/// The word MouseCommand takes for the action.
constexpr const char* MouseActionWord(MouseAction action) {
  switch (action) {
    case MouseAction::Status:
      return "STATUS";
    case MouseAction::Limit:
      return "LIMIT";
    case MouseAction::LowLimit:
      return "LOWLIMIT";
    case MouseAction::On:
      return "ON";
    case MouseAction::Off:
      return "OFF";
    case MouseAction::Ctrl:
      break;
  }
  return "CTRL";
}

/// The button state "STATUS" and "CTRL" give (and the event of a control
/// poll): 4 once when the left button is let go after a press.
enum class MouseButtons : int16_t { None = 0, Left = 1, Right = 2, Both = 3, Released = 4 };

constexpr bool operator==(int16_t state, MouseButtons buttons) {
  return state == static_cast<int16_t>(buttons);
}

inline void MouseCommand(Library& lib, MouseAction action, int16_t& a, int16_t& b, int16_t& c) {
  MouseCommand(lib, MouseActionWord(action), a, b, c);
}
inline bool MouseCommand(Library& lib, MouseAction action) {
  return MouseCommand(lib, MouseActionWord(action));
}
inline bool MouseCommand(Library& lib, MouseAction action, int16_t x, int16_t y) {
  return MouseCommand(lib, MouseActionWord(action), x, y);
}

}  // namespace rarido
