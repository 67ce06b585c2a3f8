// ApplyThemeColours: a picture's colour table replaces the palette entries
// from 0 on, among them the ones the interface draws with on a 256-colour
// screen. This puts the interface's colours back into those entries.

#include "library/images/images.h"

namespace rarido {

namespace {

// The entries and their colours (8-bit components) as SetGraphicsMode
// leaves them: black for control captions, message text and the focus frame;
// blue title bars; the grey face; the dark grey shadow and the arrow's
// outline; white frames, titles and the arrow's fill.
struct ThemeEntry {
  int16_t index, red, green, blue;
};
constexpr ThemeEntry kThemeEntries[] = {
    {0, 0, 0, 0}, {1, 0, 0, 168}, {7, 168, 168, 168}, {8, 84, 84, 84}, {15, 252, 252, 252},
};

}  // namespace

void ApplyThemeColours(Library& lib) {
  if (lib.gs.graphicsOn == 0 || lib.gs.bitsPerPixel != 8) return;
  for (const ThemeEntry& entry : kThemeEntries) {
    ApplyPictureColour(lib, entry.index, entry.red, entry.green, entry.blue);
  }
}

}  // namespace rarido
