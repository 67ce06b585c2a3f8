// FormCommand: windows with a raised two-pixel frame and a title bar that
// own the controls naming them in FORM. The first showing of a form saves
// the screen under it to "<name>.qbp"; removing the form draws that back.

#include "library/device/device.h"
#include "library/forms/drawing_steps.h"
#include "library/forms/forms.h"
#include "library/forms/text_fields.h"
#include "library/images/images.h"
#include "library/text/text.h"
#include "platform/ascii_case.h"

namespace rarido {

using forms_detail::FieldText;
using forms_detail::Saturate16;
using forms_detail::TrimSpaces;
using forms_detail::UpperTrim;

int16_t FindForm(Library& lib, const std::string& name) {
  const std::string wanted = UpperTrim(name);
  for (int16_t i = 1; i <= lib.FormCount(); ++i) {
    if (forms_detail::NameMatches(lib.Forms[i].NAME, sizeof(FormRecord::NAME), wanted)) return i;
  }
  return 0;
}

namespace {

constexpr const char* kBackgroundExtension = ".qbp";
// The client area starts below the title bar.
constexpr int kClientLeft = 2;
constexpr int kClientTop = 23;

void NewForm(Library& lib, const std::string& text) {
  const int16_t index = AppendForm(lib);
  FormRecord& form = lib.Forms[index];
  form.HC = lib.lightColour;
  form.LC = lib.shadowColour;
  form.BC = lib.faceColour;
  ApplyFormTags(lib, text, index);
}

void ChangeForm(Library& lib, const std::string& text) {
  const std::string name = GetTagValue(lib, text, "[NAME=");
  if (name.empty()) return;
  const int16_t index = FindForm(lib, name);
  if (index == 0) return;
  ApplyFormTags(lib, text, index);
}

struct FormBox {
  int x1, y1, x2, y2;
};

FormBox FormGeometry(const FormRecord& form) {
  return {form.X, form.Y, form.X + form.XLEN - 1, form.Y + form.YLEN - 1};
}

void FillBox(Library& lib, int x1, int y1, int x2, int y2, int16_t colour) {
  DrawLine(lib, Saturate16(x1), Saturate16(y1), Saturate16(x2), Saturate16(y2), colour, "BF");
}

void DrawWindow(Library& lib, const FormRecord& form, const FormBox& b) {
  FillBox(lib, b.x1 + 2, b.y1 + 2, b.x2 - 2, b.y2 - 2, form.BC);
  FillBox(lib, b.x1, b.y1, b.x2, b.y1, form.HC);
  FillBox(lib, b.x1, b.y1 + 1, b.x1, b.y2, form.HC);
  FillBox(lib, b.x2, b.y1 + 1, b.x2, b.y2, form.LC);
  FillBox(lib, b.x1 + 1, b.y2, b.x2, b.y2, form.LC);
  FillBox(lib, b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y1 + 1, form.HC);
  FillBox(lib, b.x1 + 1, b.y1 + 2, b.x1 + 1, b.y2 - 1, form.HC);
  FillBox(lib, b.x2 - 1, b.y1 + 2, b.x2 - 1, b.y2 - 1, form.LC);
  FillBox(lib, b.x1 + 2, b.y2 - 1, b.x2 - 1, b.y2 - 1, form.LC);
  FillBox(lib, b.x1 + 3, b.y1 + 3, b.x2 - 3, b.y1 + 20, lib.captionColour);
}

// The title is drawn left-aligned in the theme's light colour, not the form's HC.
void DrawTitle(Library& lib, const FormRecord& form, const FormBox& b) {
  const TextColours colours = CurrentTextColours(lib);
  SetTextColours(lib, lib.lightColour, 255, 0);
  DrawBitmapText(lib, Saturate16(b.x1 + 8), Saturate16(b.y1 + 5),
                 TrimSpaces(FieldText(form.CAPTION, sizeof form.CAPTION)));
  forms_detail::RestoreTextColours(lib, colours);
}

// Only the picture is clipped, to the window less its right and bottom frame.
void DrawFormPicture(Library& lib, const FormRecord& form, const FormBox& b) {
  const forms_detail::ClipFields clip = forms_detail::SaveClipFields(lib);
  SetClipWindow(lib, Saturate16(b.x1), Saturate16(b.y1), Saturate16(b.x2 - 2), Saturate16(b.y2 - 2));
  LoadPicture(lib, Saturate16(b.x1 + kClientLeft), Saturate16(b.y1 + kClientTop),
              TrimSpaces(FieldText(form.PICNAME, sizeof form.PICNAME)));
  SetClipWindow(lib, clip.left, clip.top, clip.right, clip.bottom);
}

// Places every control of the form at the client area's origin and draws it.
void PlaceControls(Library& lib, const std::string& formName, const FormBox& b) {
  const std::string relx = forms_detail::DecimalText(b.x1 + kClientLeft);
  const std::string rely = forms_detail::DecimalText(b.y1 + kClientTop);
  for (int16_t i = 1; i <= lib.ControlCount(); ++i) {
    const ControlRecord& control = lib.Controls[i];
    if (!forms_detail::NameMatches(control.FORM, sizeof control.FORM, formName)) continue;
    const std::string name = TrimSpaces(FieldText(control.NAME, sizeof control.NAME));
    CtrlCommand(lib, "CHANGE", "[NAME=" + name + "] [RELX=" + relx + "] [RELY=" + rely + "]");
    CtrlCommand(lib, "SET", name);
  }
}

void SetForm(Library& lib, const std::string& text) {
  const int16_t index = FindForm(lib, text);
  if (index == 0) return;
  const bool hidden = forms_detail::HideCursor(lib);
  const FormBox box = FormGeometry(lib.Forms[index]);
  const std::string name = UpperTrim(text);

  FormRecord& form = lib.Forms[index];
  if (forms_detail::NeverStored(form.BACKFILE, sizeof form.BACKFILE)) {
    SavePicture(lib, Saturate16(box.x1), Saturate16(box.y1), Saturate16(box.x2), Saturate16(box.y2),
                name + kBackgroundExtension);
    forms_detail::StoreText(form.BACKFILE, sizeof form.BACKFILE, name);
  }
  DrawWindow(lib, form, box);
  DrawTitle(lib, form, box);
  if (form.PICYES == 1) DrawFormPicture(lib, form, box);
  PlaceControls(lib, name, box);
  lib.Forms[index].ENABLED = 1;
  forms_detail::ShowCursor(lib, hidden);
}

// A form that was never shown has no saved background: nothing is drawn.
void KillForm(Library& lib, const std::string& text) {
  const int16_t index = FindForm(lib, text);
  if (index == 0) return;
  const FormRecord& form = lib.Forms[index];
  if (!forms_detail::NeverStored(form.BACKFILE, sizeof form.BACKFILE)) {
    LoadPicture(lib, form.X, form.Y,
                TrimSpaces(FieldText(form.BACKFILE, sizeof form.BACKFILE)) + kBackgroundExtension);
  }
  RemoveForm(lib, index);
}

}  // namespace

// event, x and y give FormCommand the call shape of CtrlCommand; they are not used.
void FormCommand(Library& lib, const std::string& command, std::string& text, int16_t&, int16_t&, int16_t&) {
  FormCommand(lib, command, text);
}

bool FormCommand(Library& lib, const std::string& command, const std::string& text) {
  const std::string word = platform::AsciiUpper(command);
  if (word == "NEW") {
    NewForm(lib, text);
  } else if (word == "CHANGE") {
    ChangeForm(lib, text);
  } else if (word == "SET") {
    SetForm(lib, text);
  } else if (word == "KILL") {
    KillForm(lib, text);
  } else {
    return false;
  }
  return true;
}

}  // namespace rarido
