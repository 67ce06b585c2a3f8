/*
 * Saves and restores drawing state around a step; the caller keeps the returned flag or fields and
 * hands them back at the end.
 */
#include "library/forms/drawing_steps.h"

#include "library/mouse/mouse.h"

namespace rarido::forms_detail {

bool HideCursor(Library& lib) {
  // With the cursor already off this gives false, so a nested step leaves it off for the outer
  // one.
  if (lib.cursorVisible != 1) return false;
  MouseCommand(lib, "OFF");
  return true;
}

void ShowCursor(Library& lib, bool hidden) {
  if (!hidden) return;
  MouseCommand(lib, "ON");
}

void RestoreTextColours(Library& lib, const TextColours& saved) {
  lib.gs.textColour = saved.foreground;
  lib.gs.textBackground = saved.background;
  lib.gs.textOpaque = saved.opaque;
}

ClipFields SaveClipFields(const Library& lib) {
  // The order is left, right, top, bottom, unlike SetClipWindow's arguments.
  return {lib.gs.clipLeft, lib.gs.clipRight, lib.gs.clipTop, lib.gs.clipBottom};
}

void RestoreClipFields(Library& lib, const ClipFields& saved) {
  lib.gs.clipLeft = saved.left;
  lib.gs.clipRight = saved.right;
  lib.gs.clipTop = saved.top;
  lib.gs.clipBottom = saved.bottom;
}

}  // namespace rarido::forms_detail
