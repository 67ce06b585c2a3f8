#pragma once
// Forms and controls: the control and form tables, the property-text
// language, the control and form command processors and the message box,
// with names for their command words, events, kinds and answers.

#include <cstdint>
#include <string>

#include "rarido/library.h"
#include "rarido/mouse.h"

namespace rarido {

// Tables.
int16_t AppendControl(Library& lib);
void RemoveControl(Library& lib, int16_t index);
int16_t AppendForm(Library& lib);
void RemoveForm(Library& lib, int16_t index);
void SaveControl(Library& lib, const std::string& name, const std::string& fileName);
void LoadControl(Library& lib, const std::string& fileName);

// Property texts.
// The value of the first item with the key; "" when the key is absent. A key
// with no "]" after it ends the program.
std::string GetTagValue(Library& lib, const std::string& text, const std::string& key);
void ApplyControlTags(Library& lib, const std::string& text, int16_t index);
void ApplyFormTags(Library& lib, const std::string& text, int16_t index);

// Controls.
void CtrlCommand(Library& lib, const std::string& command, std::string& text, int16_t& event, int16_t& x,
                 int16_t& y);
/// CtrlCommand for a literal or temporary text: every command but the poll
/// only reads it, and the poll's results (name, event, x, y) are dropped.
/// True when the command word is one CtrlCommand knows; an unknown word
/// does nothing, as always.
bool CtrlCommand(Library& lib, const std::string& command, const std::string& text = "");
int16_t FindControl(Library& lib, const std::string& name);
void DrawControlFace(Library& lib, int16_t index);
void DrawOuterRing(Library& lib, int16_t index);
void DrawInnerRing(Library& lib, int16_t index);

// Forms.
void FormCommand(Library& lib, const std::string& command, std::string& text, int16_t& event, int16_t& x,
                 int16_t& y);
/// FormCommand without the event, x and y it never uses, for a literal or
/// temporary text. True when the command word is one FormCommand knows; an
/// unknown word does nothing, as always.
bool FormCommand(Library& lib, const std::string& command, const std::string& text);
int16_t FindForm(Library& lib, const std::string& name);

// Message box.
void MsgBox(Library& lib, const std::string& title, const std::string& text, int16_t type,
            std::string& result);

/// CtrlCommand's commands. Poll reads the mouse and reports clicks; its
/// word may carry a form's name ("CTRL.NAME") to poll that form's alone.
enum class ControlAction { New, Change, Set, SetOn, SetOff, Kill, SetTab, SetNextTab, SetLastTab, Poll };

/// The word CtrlCommand takes for the action.
constexpr const char* ControlActionWord(ControlAction action) {
  switch (action) {
    case ControlAction::New:
      return "NEW";
    case ControlAction::Change:
      return "CHANGE";
    case ControlAction::Set:
      return "SET";
    case ControlAction::SetOn:
      return "SET.ON";
    case ControlAction::SetOff:
      return "SET.OFF";
    case ControlAction::Kill:
      return "KILL";
    case ControlAction::SetTab:
      return "SET.TAB";
    case ControlAction::SetNextTab:
      return "SET.NEXT.TAB";
    case ControlAction::SetLastTab:
      return "SET.LAST.TAB";
    case ControlAction::Poll:
      break;
  }
  return "CTRL";
}

/// The poll's word for the controls of one form alone.
inline std::string PollWord(const std::string& formName) { return "CTRL." + formName; }

/// The event of a control poll: the mouse's buttons, Released once when a
/// click ends, with the name of the control it ended on.
using ControlEvent = MouseButtons;

inline void CtrlCommand(Library& lib, ControlAction action, std::string& text, int16_t& event, int16_t& x,
                        int16_t& y) {
  CtrlCommand(lib, ControlActionWord(action), text, event, x, y);
}
inline bool CtrlCommand(Library& lib, ControlAction action, const std::string& text = "") {
  return CtrlCommand(lib, ControlActionWord(action), text);
}

/// FormCommand's commands.
enum class FormAction { New, Change, Set, Kill };

/// The word FormCommand takes for the action.
constexpr const char* FormActionWord(FormAction action) {
  switch (action) {
    case FormAction::New:
      return "NEW";
    case FormAction::Change:
      return "CHANGE";
    case FormAction::Set:
      return "SET";
    case FormAction::Kill:
      break;
  }
  return "KILL";
}

inline void FormCommand(Library& lib, FormAction action, std::string& text, int16_t& event, int16_t& x,
                        int16_t& y) {
  FormCommand(lib, FormActionWord(action), text, event, x, y);
}
inline bool FormCommand(Library& lib, FormAction action, const std::string& text) {
  return FormCommand(lib, FormActionWord(action), text);
}

/// MsgBox's kinds, by their type numbers, and their buttons.
enum class MessageBoxKind : int16_t {
  Ok = 0,              ///< OK
  OkCancel = 1,        ///< OK, Abbrechen
  EndRetryIgnore = 2,  ///< Beenden, Wiederholen, Ignorieren
  YesNoCancel = 3,     ///< Ja, Nein, Abbrechen
  YesNo = 4,           ///< JA, Nein
  RetryCancel = 5,     ///< Wiederholen, Abbrechen
};

/// MsgBox's answers: the button chosen, the close button, or Escape.
enum class MessageBoxAnswer { Ok, Cancel, End, Retry, Ignore, Yes, No, Close, Escape };

/// The text MsgBox gives for the answer ("BOX_OK", ..., "BOX_X", "ESC").
constexpr const char* MessageBoxAnswerText(MessageBoxAnswer answer) {
  switch (answer) {
    case MessageBoxAnswer::Ok:
      return "BOX_OK";
    case MessageBoxAnswer::Cancel:
      return "BOX_ABR";
    case MessageBoxAnswer::End:
      return "BOX_END";
    case MessageBoxAnswer::Retry:
      return "BOX_WDH";
    case MessageBoxAnswer::Ignore:
      return "BOX_IGN";
    case MessageBoxAnswer::Yes:
      return "BOX_JA";
    case MessageBoxAnswer::No:
      return "BOX_NEIN";
    case MessageBoxAnswer::Close:
      return "BOX_X";
    case MessageBoxAnswer::Escape:
      break;
  }
  return "ESC";
}

inline bool operator==(const std::string& text, MessageBoxAnswer answer) {
  return text == MessageBoxAnswerText(answer);
}

/// MsgBox with a kind, giving its answer as a name.
MessageBoxAnswer MsgBox(Library& lib, const std::string& title, const std::string& text, MessageBoxKind kind);

}  // namespace rarido
