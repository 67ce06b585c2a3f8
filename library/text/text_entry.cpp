// TextEntry: a modal one-line input field in the current font with a blinking
// underline cursor; Enter is the only way out.

#include <cstdint>
#include <string>

#include "library/device/device.h"
#include "library/text/text.h"

namespace rarido {

namespace {

constexpr int16_t kBlinkPeriod = 300;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kFirstTypable = 32;
constexpr uint8_t kLastTypable = 127;

struct EntryField {
  int16_t x;
  int16_t y;
  BitmapFont font;

  int16_t Left(int offset) const { return static_cast<int16_t>(x + offset); }
  int16_t Right(int offset) const { return static_cast<int16_t>(x + offset + font.cellWidth); }
  int16_t Baseline() const { return static_cast<int16_t>(y + font.cellHeight - 1); }

  // The cursor: a line one pixel high under the cell after the text.
  void DrawCursor(Library& lib, int offset, int16_t colour) const {
    DrawLine(lib, Left(offset), Baseline(), Right(offset), Baseline(), colour, "B");
  }
};

// Blinks the cursor until a key comes and returns the key.
std::string WaitForKeyBlinking(Library& lib, const EntryField& field, int offset, int16_t& blink) {
  std::string key;
  do {
    BlinkTimer(lib, "CTRL", kBlinkPeriod, blink);
    if (blink == 1) field.DrawCursor(lib, offset, lib.gs.textColour);
    if (blink == 0) field.DrawCursor(lib, offset, lib.gs.textBackground);
    key = ReadKey(lib);
  } while (key.empty());
  return key;
}

}  // namespace

void TextEntry(Library& lib, int16_t x, int16_t y, std::string& result, int16_t maxlen) {
  if (lib.gs.graphicsOn == 0) return;
  const int16_t savedOpaque = lib.gs.textOpaque;
  lib.gs.textOpaque = 1;

  const EntryField field{x, y, CurrentFont(lib)};
  std::string text;
  int offset = 0;
  int16_t blink = 0;
  bool trailingBlank = false;
  for (;;) {
    // After a deletion one blank more paints over the freed cell.
    DrawBitmapText(lib, x, y, trailingBlank ? text + " " : text);
    trailingBlank = false;

    const std::string key = WaitForKeyBlinking(lib, field, offset, blink);
    const auto first = static_cast<uint8_t>(key[0]);
    if (first == kEnter) break;
    if (first == kBackspace) {
      if (!text.empty()) {
        DrawLine(lib, field.Left(offset), static_cast<int16_t>(y - 1), field.Right(offset), field.Baseline(),
                 lib.gs.textBackground, "BF");
        text.pop_back();
        offset -= field.font.cellWidth;
        trailingBlank = true;
      }
    } else if (first >= kFirstTypable && first <= kLastTypable &&
               (maxlen == 0 || static_cast<int>(text.size()) < maxlen)) {
      text += key;
      offset += field.font.cellWidth;
    }
  }

  field.DrawCursor(lib, offset, lib.gs.textBackground);
  result = text;
  lib.gs.textOpaque = savedOpaque;
}

}  // namespace rarido
