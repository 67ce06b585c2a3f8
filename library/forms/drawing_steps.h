#pragma once
// Helpers shared by the drawing steps of controls, forms and the message box:
// hiding the software mouse cursor around a step, keeping the text colours
// and the clip window across a step.

#include <cstdint>

#include "library/library.h"
#include "library/text/text.h"

namespace rarido::forms_detail {

// Switches the cursor off when it is visible; true when it did.
bool HideCursor(Library& lib);
// Switches the cursor on again when HideCursor had switched it off.
void ShowCursor(Library& lib, bool hidden);

// Puts back text colours taken with CurrentTextColours, the opaque flag
// included.
void RestoreTextColours(Library& lib, const TextColours& saved);

// The four clip fields.
struct ClipFields {
  int16_t left;
  int16_t right;
  int16_t top;
  int16_t bottom;
};
ClipFields SaveClipFields(const Library& lib);
// Writes the fields back without calling SetClipWindow.
void RestoreClipFields(Library& lib, const ClipFields& saved);

}  // namespace rarido::forms_detail
