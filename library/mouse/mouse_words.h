#pragma once
// Names for MouseCommand's command words and for the button states it gives.
// The words keep working; these overloads pass them on.

#include <cstdint>

#include "library/mouse/mouse.h"

namespace rarido {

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
