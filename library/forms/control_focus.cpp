// The keyboard focus among controls: "SET.TAB" gives it to a named control;
// the tab moves walk, wrapping around, over the controls of the focused
// control's form that are not TABLESS.

#include <cstring>

#include "library/forms/control_parts.h"
#include "library/forms/forms.h"
#include "library/forms/text_fields.h"

namespace rarido::forms_detail {

void SetTabFocus(Library& lib, const std::string& text) {
  if (TrimSpaces(text).empty()) {
    lib.focusIndex = 0;
    return;
  }
  const int16_t index = FindControl(lib, text);
  if (index == 0) return;
  const int16_t old = lib.focusIndex;
  lib.focusIndex = index;
  if (old > 0) DrawOuterRing(lib, old);
  DrawOuterRing(lib, index);
}

void MoveTabFocus(Library& lib, bool forward) {
  const int16_t count = lib.ControlCount();
  if (count <= 1) return;
  const int16_t focus = IsControlIndex(lib, lib.focusIndex) ? lib.focusIndex : 0;
  // The form bytes exactly as stored; slot 0 gives the NUL bytes of no form.
  const char* form = lib.Controls[focus].FORM;
  auto isCandidate = [&](int16_t i) {
    const ControlRecord& control = lib.Controls[i];
    return std::memcmp(control.FORM, form, sizeof control.FORM) == 0 && control.TABLESS == 0;
  };

  int16_t found = 0;
  auto tryRange = [&](int from, int to, int step) {
    for (int i = from; found == 0 && (step > 0 ? i <= to : i >= to); i += step) {
      if (isCandidate(static_cast<int16_t>(i))) found = static_cast<int16_t>(i);
    }
  };
  if (forward) {
    if (focus < count) {
      tryRange(focus + 1, count, 1);
      tryRange(1, focus, 1);
    } else {
      tryRange(1, count, 1);
    }
  } else {
    if (focus > 1) {
      tryRange(focus - 1, 1, -1);
      tryRange(count, focus, -1);
    } else {
      tryRange(count, 1, -1);
    }
  }

  const int16_t old = lib.focusIndex;
  lib.focusIndex = found;
  if (IsControlIndex(lib, old)) DrawOuterRing(lib, old);
  if (found > 0) DrawOuterRing(lib, found);
}

}  // namespace rarido::forms_detail
