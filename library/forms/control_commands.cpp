// CtrlCommand: the one entry point for controls. Command words are compared
// upper-cased and untrimmed; every word that begins with "CTRL" is the poll.

#include "library/forms/control_parts.h"
#include "library/forms/forms.h"
#include "library/forms/text_fields.h"
#include "platform/ascii_case.h"

namespace rarido {

using forms_detail::UpperTrim;

// Slot 0 is not searched, so a result of 0 can only mean that no control matched. With duplicate
// names the lowest index wins.
int16_t FindControl(Library& lib, const std::string& name) {
  const std::string wanted = UpperTrim(name);
  for (int16_t i = 1; i <= lib.ControlCount(); ++i) {
    if (forms_detail::NameMatches(lib.Controls[i].NAME, sizeof(ControlRecord::NAME), wanted)) return i;
  }
  return 0;
}

namespace {

// The theme colours go in before the tags, so whatever ApplyControlTags writes stands. A SET with
// the control's name then shows it, as the message box does for its buttons.
void NewControl(Library& lib, const std::string& text) {
  const int16_t index = AppendControl(lib);
  ControlRecord& control = lib.Controls[index];
  control.HC = lib.lightColour;
  control.LC = lib.shadowColour;
  control.BC = lib.faceColour;
  control.TC = lib.controlTextColour;
  ApplyControlTags(lib, text, index);
}

void ChangeControl(Library& lib, const std::string& text) {
  // The NAME item only selects the record here; the same whole text is then applied to it. A text
  // without a name, or with an unknown one, changes nothing.
  const std::string name = GetTagValue(lib, text, "[NAME=");
  if (name.empty()) return;
  const int16_t index = FindControl(lib, name);
  if (index == 0) return;
  ApplyControlTags(lib, text, index);
}

void SetControl(Library& lib, const std::string& text) {
  const int16_t index = FindControl(lib, text);
  if (index == 0) return;
  // The face comes first because its caption or picture may spill onto the left and top edges,
  // which the rings then paint over. This step also sets ENABLED, which the poll and SET.ON
  // require.
  DrawControlFace(lib, index);
  DrawOuterRing(lib, index);
  DrawInnerRing(lib, index);
}

// "SET.ON" (value 1) and "SET.OFF" (value 0): only an enabled control moves.
void SetControlValue(Library& lib, const std::string& text, int16_t value) {
  const int16_t index = FindControl(lib, text);
  if (index == 0 || lib.Controls[index].ENABLED != 1) return;
  lib.Controls[index].VALUE = value;
  // VALUE affects only the bevel, so the face with its caption or picture needs no redraw.
  DrawOuterRing(lib, index);
  DrawInnerRing(lib, index);
}

// The screen is not touched: the control stays drawn until something covers it.
void KillControl(Library& lib, const std::string& text) {
  const int16_t index = FindControl(lib, text);
  if (index == 0) return;
  RemoveControl(lib, index);
}

// Runs the command; false for a word CtrlCommand does not know.
bool RunControlCommand(Library& lib, const std::string& command, std::string& text, int16_t& event,
                       int16_t& x, int16_t& y) {
  const std::string word = platform::AsciiUpper(command);
  // The rest of the word carries an optional form filter: "CTRL._MSGBOX_" polls only the controls
  // whose FORM is _MSGBOX_.
  if (word.starts_with("CTRL")) {
    forms_detail::PollControls(lib, word, text, event, x, y);
  } else if (word == "NEW") {
    NewControl(lib, text);
  } else if (word == "CHANGE") {
    ChangeControl(lib, text);
  } else if (word == "SET") {
    SetControl(lib, text);
  } else if (word == "SET.ON") {
    SetControlValue(lib, text, 1);
  } else if (word == "SET.OFF") {
    SetControlValue(lib, text, 0);
  } else if (word == "KILL") {
    KillControl(lib, text);
  } else if (word == "SET.TAB") {
    forms_detail::SetTabFocus(lib, text);
  } else if (word == "SET.NEXT.TAB") {
    forms_detail::MoveTabFocus(lib, true);
  } else if (word == "SET.LAST.TAB") {
    forms_detail::MoveTabFocus(lib, false);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void CtrlCommand(Library& lib, const std::string& command, std::string& text, int16_t& event, int16_t& x,
                 int16_t& y) {
  RunControlCommand(lib, command, text, event, x, y);
}

bool CtrlCommand(Library& lib, const std::string& command, const std::string& text) {
  // The poll writes its result into the text, so it gets a local copy and the caller's const text
  // stays as it was.
  std::string result = text;
  int16_t event = 0, x = 0, y = 0;
  return RunControlCommand(lib, command, result, event, x, y);
}

}  // namespace rarido
