#pragma once
// Forms and controls: the control and form tables, the property-text
// language, the control and form command processors and the message box.

#include <cstdint>
#include <string>

#include "library/library.h"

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

}  // namespace rarido
