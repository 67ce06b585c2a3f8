// The mouse poll of the controls: reads the mouse through MouseCommand
// "CTRL", sinks the control under a held left button and reports the control
// under the pointer when the button is released (button state 4).

#include "library/forms/control_parts.h"
#include "library/forms/forms.h"
#include "library/forms/text_fields.h"
#include "library/mouse/mouse.h"
#include "platform/ascii_case.h"

namespace rarido::forms_detail {

namespace {

constexpr int16_t kButtonDown = 1;
constexpr int16_t kReleased = 4;

// A control reacts when it is enabled, belongs to the filter form (if any)
// and lies under the pointer.
bool IsHit(const ControlRecord& control, bool filtered, const std::string& filter, int x, int y) {
  if (control.ENABLED != 1) return false;
  if (filtered && !NameMatches(control.FORM, sizeof control.FORM, filter)) return false;
  const ControlBox box = ControlGeometry(control);
  return box.x1 <= x && x <= box.x2 && box.y1 <= y && y <= box.y2;
}

void DrawWithValue(Library& lib, int16_t index, int16_t value) {
  lib.Controls[index].VALUE = value;
  DrawOuterRing(lib, index);
  DrawInnerRing(lib, index);
}

}  // namespace

void PollControls(Library& lib, const std::string& command, std::string& text, int16_t& event, int16_t& x,
                  int16_t& y) {
  // The filter is everything after "CTRL." (the first five characters).
  const bool filtered = command.find('.') != std::string::npos;
  const std::string filter = filtered && command.size() > 5 ? platform::AsciiUpper(command.substr(5)) : "";

  int16_t buttons = 0;
  MouseCommand(lib, "CTRL", buttons, x, y);
  event = buttons;

  if (buttons == kReleased) {
    bool found = false;
    for (int16_t i = 1; i <= lib.ControlCount(); ++i) {
      text = "";
      if (IsHit(lib.Controls[i], filtered, filter, x, y)) {
        text = TrimSpaces(FieldText(lib.Controls[i].NAME, sizeof(ControlRecord::NAME)));
        DrawWithValue(lib, i, 0);
        found = true;
        break;
      }
    }
    if (!found && IsControlIndex(lib, lib.pressedIndex)) DrawWithValue(lib, lib.pressedIndex, 0);
  } else if (buttons == kButtonDown) {
    text = "";
    for (int16_t i = 1; i <= lib.ControlCount(); ++i) {
      if (!IsHit(lib.Controls[i], filtered, filter, x, y)) continue;
      if (lib.pressedIndex != i && IsControlIndex(lib, lib.pressedIndex))
        DrawWithValue(lib, lib.pressedIndex, 0);
      DrawWithValue(lib, i, 1);
      lib.pressedIndex = i;
      break;
    }
  }
}

}  // namespace rarido::forms_detail
