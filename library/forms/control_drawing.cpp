// Drawing a control: the face with its caption or picture, and the two
// one-pixel rings of the bevel. Each step hides the mouse cursor on its own.

#include "library/device/device.h"
#include "library/forms/control_parts.h"
#include "library/forms/drawing_steps.h"
#include "library/forms/forms.h"
#include "library/forms/text_fields.h"
#include "library/images/images.h"
#include "library/text/text.h"

namespace rarido {

using forms_detail::Saturate16;

namespace forms_detail {

// The sums are made in int, and the -1 makes the far edges inclusive: X=10, RELX=2 and XLEN=90
// give x1=12 and x2=101.
ControlBox ControlGeometry(const ControlRecord& control) {
  const int x1 = control.X + control.RELX;
  const int y1 = control.Y + control.RELY;
  return {x1, y1, x1 + control.XLEN - 1, y1 + control.YLEN - 1};
}

// Index 0 is refused along with those past the table's end, so the drawing functions simply return
// for a focus or pressed index that names no control.
bool IsControlIndex(const Library& lib, int index) { return index >= 1 && index <= lib.ControlCount(); }

}  // namespace forms_detail

namespace {

// Top-left colour a and bottom-right colour b of the bevel, by VALUE.
struct BevelColours {
  int16_t a, b;
};

// VALUE 0 puts HC at the top left for a raised look, and 1 swaps the two colours for a sunken one.
// Any other value gives colour 0 on both sides.
BevelColours Bevel(const ControlRecord& control) {
  if (control.VALUE == 0) return {control.HC, control.LC};
  if (control.VALUE == 1) return {control.LC, control.HC};
  return {0, 0};
}

void FillBox(Library& lib, int x1, int y1, int x2, int y2, int16_t colour) {
  DrawLine(lib, Saturate16(x1), Saturate16(y1), Saturate16(x2), Saturate16(y2), colour, "BF");
}

}  // namespace

void DrawControlFace(Library& lib, int16_t index) {
  if (!forms_detail::IsControlIndex(lib, index)) return;
  const bool hidden = forms_detail::HideCursor(lib);
  const forms_detail::ControlBox box = forms_detail::ControlGeometry(lib.Controls[index]);
  // Two pixels on each side are left for the rings: a box from x1=12 to x2=101 is filled from 14
  // to 99.
  FillBox(lib, box.x1 + 2, box.y1 + 2, box.x2 - 2, box.y2 - 2, lib.Controls[index].BC);

  const forms_detail::ClipFields clip = forms_detail::SaveClipFields(lib);
  // At 4 bits per pixel the current clip window stays in force. Otherwise the right and bottom
  // rings are kept clear, while the left and top ones lie inside the window.
  if (lib.gs.bitsPerPixel != 4) {
    SetClipWindow(lib, Saturate16(box.x1), Saturate16(box.y1), Saturate16(box.x2 - 2),
                  Saturate16(box.y2 - 2));
  }
  if (lib.Controls[index].PICYES == 0) {
    ControlRecord& control = lib.Controls[index];
    const std::string caption =
        forms_detail::TrimSpaces(forms_detail::FieldText(control.CAPTION, sizeof control.CAPTION));
    // Drawing is what enables a control: from here on the poll can hit it and SET.ON can move it.
    control.ENABLED = 1;
    const TextColours colours = CurrentTextColours(lib);
    SetTextColours(lib, control.TC, 255, 0);
    const int captionWidth = static_cast<int>(caption.size()) * lib.gs.glyphWidth;
    // Centres the caption with integer halves: x1=100, XLEN=90 and "OK" in glyphs 8 wide give 100
    // - 8 + 45 = 137. A caption wider than the control starts left of x1.
    const int tx = box.x1 - captionWidth / 2 + control.XLEN / 2;
    const int ty = box.y1 - lib.gs.glyphHeight / 2 + control.YLEN / 2;
    DrawBitmapText(lib, Saturate16(tx + 1), Saturate16(ty + 1), caption);
    forms_detail::RestoreTextColours(lib, colours);
  } else {
    const ControlRecord& control = lib.Controls[index];
    LoadPicture(lib, Saturate16(box.x1 + 2), Saturate16(box.y1 + 2),
                forms_detail::TrimSpaces(forms_detail::FieldText(control.PICNAME, sizeof control.PICNAME)));
    lib.Controls[index].ENABLED = 1;
  }
  forms_detail::RestoreClipFields(lib, clip);
  forms_detail::ShowCursor(lib, hidden);
}

void DrawOuterRing(Library& lib, int16_t index) {
  if (!forms_detail::IsControlIndex(lib, index)) return;
  const bool hidden = forms_detail::HideCursor(lib);
  const forms_detail::ControlBox box = forms_detail::ControlGeometry(lib.Controls[index]);
  const BevelColours bevel = Bevel(lib.Controls[index]);
  // The focus colour replaces the bevel here whatever VALUE is. A focus move must therefore change
  // focusIndex before it redraws the old and new rings.
  if (index == lib.focusIndex) {
    DrawLine(lib, Saturate16(box.x1), Saturate16(box.y1), Saturate16(box.x2), Saturate16(box.y2),
             lib.focusColour, "B");
  } else {
    FillBox(lib, box.x1, box.y1, box.x2, box.y1, bevel.a);
    FillBox(lib, box.x1, box.y1, box.x1, box.y2, bevel.a);
    // The bottom and right edges start one pixel in, so the bottom-left and top-right corners keep
    // colour a and only the bottom-right corner gets b.
    FillBox(lib, box.x1 + 1, box.y2, box.x2, box.y2, bevel.b);
    FillBox(lib, box.x2, box.y1 + 1, box.x2, box.y2, bevel.b);
  }
  forms_detail::ShowCursor(lib, hidden);
}

void DrawInnerRing(Library& lib, int16_t index) {
  if (!forms_detail::IsControlIndex(lib, index)) return;
  const bool hidden = forms_detail::HideCursor(lib);
  const forms_detail::ControlBox box = forms_detail::ControlGeometry(lib.Controls[index]);
  const BevelColours bevel = Bevel(lib.Controls[index]);
  // The focus is not considered here, so a focused control still shows through this ring whether
  // it is pressed. The corners are shared out as in the outer ring.
  FillBox(lib, box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y1 + 1, bevel.a);
  FillBox(lib, box.x1 + 1, box.y1 + 1, box.x1 + 1, box.y2 - 1, bevel.a);
  FillBox(lib, box.x1 + 2, box.y2 - 1, box.x2 - 1, box.y2 - 1, bevel.b);
  FillBox(lib, box.x2 - 1, box.y1 + 2, box.x2 - 1, box.y2 - 1, bevel.b);
  forms_detail::ShowCursor(lib, hidden);
}

}  // namespace rarido
