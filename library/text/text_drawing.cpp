// Text colours and DrawBitmapText: each character is a 1-bit picture string of
// its glyph rows, drawn in monoForeColour on monoBackColour, with the
// background left transparent when the text colours say so.

#include <cstdint>
#include <string>

#include "library/device/device.h"
#include "library/text/text.h"

namespace rarido {

namespace {

// Characters stand this far apart whatever the cell width.
constexpr int kCharacterPitch = 8;
constexpr int kLargestCoordinate = INT16_MAX;

std::string GlyphPicture(Library& lib, const BitmapFont& font, uint8_t code) {
  std::string picture = PictureHeader(1, font.cellWidth, font.cellHeight);
  const uint32_t glyph = font.glyphAddress.Linear() + static_cast<uint32_t>(code) * font.cellHeight;
  for (int row = 0; row < font.cellHeight; ++row) {
    picture.push_back(static_cast<char>(lib.machine.memory().Read8((glyph + row) % platform::kMemorySize)));
  }
  return picture;
}

}  // namespace

TextColours CurrentTextColours(const Library& lib) {
  return {lib.gs.textColour, lib.gs.textBackground, lib.gs.textOpaque};
}

void SetTextColours(Library& lib, int16_t foreground, int16_t background, int16_t mode) {
  lib.gs.textColour = foreground;
  lib.gs.textBackground = background;
  if (mode == 0) lib.gs.textOpaque = 0;
  if (mode == 1) lib.gs.textOpaque = 1;
}

void DrawBitmapText(Library& lib, int16_t x, int16_t y, const std::string& text) {
  if (lib.gs.graphicsOn == 0 || text.empty()) return;
  const TextColours colours = CurrentTextColours(lib);
  lib.gs.monoForeColour = colours.foreground;
  lib.gs.monoBackColour = colours.background;

  const int16_t savedTransparencyOn = lib.gs.transparencyOn;
  const int16_t savedTransparentColour = lib.gs.transparentColour;
  if (colours.opaque == 1) {
    lib.gs.transparencyOn = 0;
  } else if (colours.opaque == 0) {
    lib.gs.transparencyOn = 1;
    lib.gs.transparentColour = colours.background;
  }

  const BitmapFont font = CurrentFont(lib);
  for (size_t k = 0; k < text.size(); ++k) {
    const int left = x + kCharacterPitch * static_cast<int>(k);
    // Cells past the largest coordinate cannot be on any screen.
    if (left > kLargestCoordinate) break;
    DrawPicture(lib, static_cast<int16_t>(left), y, GlyphPicture(lib, font, static_cast<uint8_t>(text[k])));
  }

  lib.gs.transparencyOn = savedTransparencyOn;
  lib.gs.transparentColour = savedTransparentColour;
}

}  // namespace rarido
