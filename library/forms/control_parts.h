#pragma once
// The pieces of CtrlCommand: the geometry of a control, the mouse poll and
// the focus moves.

#include <cstdint>
#include <string>

#include "library/library.h"

namespace rarido::forms_detail {

// The inclusive screen rectangle of a control.
struct ControlBox {
  int x1, y1, x2, y2;
};
ControlBox ControlGeometry(const ControlRecord& control);

bool IsControlIndex(const Library& lib, int index);

// The poll: command is already upper-cased and begins with "CTRL".
void PollControls(Library& lib, const std::string& command, std::string& text, int16_t& event, int16_t& x,
                  int16_t& y);

// "SET.TAB" with a control name, or a blank text that clears the focus.
void SetTabFocus(Library& lib, const std::string& text);
// "SET.NEXT.TAB" (forward true) and "SET.LAST.TAB".
void MoveTabFocus(Library& lib, bool forward);

}  // namespace rarido::forms_detail
