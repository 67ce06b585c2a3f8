// MsgBox: a modal message box in the middle of the screen with a title, one
// line of text, a row of push buttons chosen by the type and a close button.
// The screen under it is parked in "t~e~m~p~.qbp" while it is shown; when a
// file of that name is there already (a user's), in the first free name of
// the same pattern ("t~e~m~p1.qbp", ...), so the user's file is left alone.

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "library/device/device.h"
#include "library/forms/drawing_steps.h"
#include "library/forms/forms.h"
#include "library/forms/text_fields.h"
#include "library/images/images.h"
#include "library/text/text.h"
#include "platform/dos_files.h"

namespace rarido {

using forms_detail::DecimalText;
using forms_detail::Saturate16;

namespace {

// The last character of the screen file's name: "~", then a digit or letter.
constexpr std::string_view kScreenFileMarks = "~123456789abcdefghijklmnopqrstuvwxyz";

// A name for the screen file that no file has; "File already exists" when
// every name of the pattern is taken.
std::string FreeScreenFile(platform::DosDrive& drive) {
  for (const char mark : kScreenFileMarks) {
    std::string name = std::string("t~e~m~p") + mark + ".qbp";
    if (!drive.Exists(name)) return name;
  }
  throw platform::DosError(platform::DosErrorCode::FileAlreadyExists);
}

// Removes the screen file when the box is done with it, also when the
// program ends while the box is shown. Only the box's own file: its name was
// free when the box opened, and the drive records it as the box's, so a run
// after a kill removes it too.
class ScreenFile {
 public:
  explicit ScreenFile(platform::DosDrive& drive) : drive_(drive), name_(FreeScreenFile(drive)) {
    drive_.BeginScratchFile(name_);
  }
  ~ScreenFile() {
    try {
      Remove();
    } catch (const platform::DosError&) {
      // The program is ending already; the file stays.
    }
  }
  // Without a graphics mode nothing was saved, so there may be no file.
  void Remove() { drive_.EndScratchFile(name_); }
  ScreenFile(const ScreenFile&) = delete;
  ScreenFile& operator=(const ScreenFile&) = delete;
  const std::string& Name() const { return name_; }

 private:
  platform::DosDrive& drive_;
  std::string name_;
};
constexpr const char* kPollCommand = "CTRL._MSGBOX_";

struct Button {
  const char* name;
  int xOffset;
  // The tail of the NEW text after the X and Y values.
  const char* tail;
};

struct BoxType {
  int minimumHalfWidth;
  std::span<const Button> buttons;
  const char* startFocus;
};

constexpr Button kOk64{"BOX_OK", -32, "] [NAME=BOX_OK] [FORM=_MSGBOX_] [CAPTION=OK] [XLEN=64] [YLEN=20]"};
constexpr Button kType1[] = {
    {"BOX_OK", -95, "] [NAME=BOX_OK] [FORM=_MSGBOX_] [CAPTION=OK] [XLEN=90] [YLEN=20]"},
    {"BOX_ABR", 5, "] [NAME=BOX_ABR] [FORM=_MSGBOX_] [CAPTION=Abbrechen] [XLEN=90] [YLEN=20]"},
};
constexpr Button kType2[] = {
    {"BOX_END", -145, "] [NAME=BOX_END] [FORM=_MSGBOX_] [CAPTION=Beenden] [XLEN=90] [YLEN=20]"},
    {"BOX_WDH", -50, "] [NAME=BOX_WDH] [FORM=_MSGBOX_] [CAPTION=Wiederholen] [XLEN=100] [YLEN=20]"},
    {"BOX_IGN", 55, "] [NAME=BOX_IGN] [FORM=_MSGBOX_] [CAPTION=Ignorieren] [XLEN=90] [YLEN=20]"},
};
constexpr Button kType3[] = {
    {"BOX_JA", -145, "] [NAME=BOX_JA] [FORM=_MSGBOX_] [CAPTION=Ja] [XLEN=90] [YLEN=20]"},
    {"BOX_NEIN", -45, "] [NAME=BOX_NEIN] [FORM=_MSGBOX_] [CAPTION=Nein] [XLEN=90] [YLEN=20]"},
    {"BOX_ABR", 55, "] [NAME=BOX_ABR] [FORM=_MSGBOX_] [CAPTION=Abbrechen] [XLEN=90] [YLEN=20]"},
};
constexpr Button kType4[] = {
    {"BOX_JA", -95, "] [NAME=BOX_JA] [FORM=_MSGBOX_] [CAPTION=JA] [XLEN=90] [YLEN=20]"},
    {"BOX_NEIN", 5, "] [NAME=BOX_NEIN] [FORM=_MSGBOX_] [CAPTION=Nein] [XLEN=90] [YLEN=20]"},
};
constexpr Button kType5[] = {
    {"BOX_WDH", -105, "] [NAME=BOX_WDH] [FORM=_MSGBOX_] [CAPTION=Wiederholen] [XLEN=100] [YLEN=20]"},
    {"BOX_ABR", 5, "] [NAME=BOX_ABR] [FORM=_MSGBOX_] [CAPTION=Abbrechen] [XLEN=100] [YLEN=20]"},
};
constexpr const char* kCloseButtonTail =
    "] [NAME=BOX_X] [FORM=_MSGBOX_] [CAPTION=X] [XLEN=17] [YLEN=16] [TABLESS=1]";

const std::array<BoxType, 6> kBoxTypes{{
    {45, std::span<const Button>(&kOk64, 1), "BOX_OK"},
    {110, kType1, "BOX_OK"},
    {155, kType2, "BOX_END"},
    {155, kType3, "BOX_JA"},
    {110, kType4, "BOX_JA"},
    {115, kType5, "BOX_WDH"},
}};

// Keys of the modal loop.
const std::string kEnter = "\r";
const std::string kSpace = " ";
const std::string kTab = "\t";
const std::string kEscape = "\x1b";
const std::string kLeftArrow{'\0', 75};
const std::string kRightArrow{'\0', 77};

void MakeButton(Library& lib, int x, int y, const char* tail, const char* name) {
  CtrlCommand(lib, "NEW", "[X=" + DecimalText(x) + "] [Y=" + DecimalText(y) + tail);
  CtrlCommand(lib, "SET", name);
}

void Box(Library& lib, int x1, int y1, int x2, int y2, int16_t colour, const char* kind) {
  DrawLine(lib, Saturate16(x1), Saturate16(y1), Saturate16(x2), Saturate16(y2), colour, kind);
}

void DrawFrame(Library& lib, int left, int right, int top, int bottom, int cy) {
  Box(lib, left, top, right, top, lib.lightColour, "B");
  Box(lib, left, top, left, bottom, lib.lightColour, "B");
  Box(lib, left + 1, cy + 45, right, bottom, lib.shadowColour, "B");
  Box(lib, right, cy - 29, right, bottom, lib.shadowColour, "B");
  Box(lib, left + 1, cy - 29, right - 1, cy - 29, lib.lightColour, "B");
  Box(lib, left + 1, cy - 29, left + 1, cy + 54, lib.lightColour, "B");
  Box(lib, left + 2, cy + 44, right - 1, cy + 54, lib.shadowColour, "B");
  Box(lib, right - 1, cy - 28, right - 1, cy + 54, lib.shadowColour, "B");
  Box(lib, left + 2, cy - 28, right - 2, cy + 53, lib.faceColour, "BF");
  Box(lib, left + 3, cy - 27, right - 3, cy - 10, lib.captionColour, "BF");
}

void DrawTexts(Library& lib, int left, int cy, const std::string& title, const std::string& text) {
  const TextColours colours = CurrentTextColours(lib);
  SetTextColours(lib, lib.lightColour, 255, 0);
  DrawBitmapText(lib, Saturate16(left + 10), Saturate16(cy - 25), title);
  SetTextColours(lib, 0, 255, 0);
  DrawBitmapText(lib, Saturate16(left + 10), Saturate16(cy - 2), text);
  forms_detail::RestoreTextColours(lib, colours);
}

// Polls the box's buttons and the keyboard until a button is chosen or
// Escape is pressed; gives the chosen name or "ESC".
std::string RunModalLoop(Library& lib) {
  for (;;) {
    std::string result;
    int16_t event = 0, x = 0, y = 0;
    CtrlCommand(lib, kPollCommand, result, event, x, y);
    const std::string key = ReadKey(lib);
    if (!result.empty()) return result;
    if (key.empty()) continue;
    if (key == kEnter || key == kSpace) {
      const int16_t focus = lib.focusIndex >= 0 && lib.focusIndex <= lib.ControlCount() ? lib.focusIndex : 0;
      return forms_detail::TrimSpaces(
          forms_detail::FieldText(lib.Controls[focus].NAME, sizeof(ControlRecord::NAME)));
    }
    if (key == kTab || key == kRightArrow) {
      CtrlCommand(lib, "SET.NEXT.TAB");
    } else if (key == kLeftArrow) {
      CtrlCommand(lib, "SET.LAST.TAB");
    } else if (key == kEscape) {
      return "ESC";
    }
  }
}

}  // namespace

void MsgBox(Library& lib, const std::string& title, const std::string& text, int16_t type,
            std::string& result) {
  if (type < 0 || type > 5) return;
  const BoxType& boxType = kBoxTypes[type];

  const int cx = lib.gs.screenWidth / 2;
  const int cy = lib.gs.screenHeight / 2;
  const int glyphWidth = lib.gs.glyphWidth;
  const int textHalf = static_cast<int>(text.size()) * glyphWidth / 2;
  const int titleHalf = static_cast<int>(title.size()) * glyphWidth / 2;
  const int halfWidth = std::max(std::max(textHalf, titleHalf) + 20, boxType.minimumHalfWidth);
  const int left = cx - halfWidth;
  const int right = cx + halfWidth;
  const int top = cy - 30;
  const int bottom = cy + 55;

  ScreenFile screenFile(lib.machine.drive());
  const bool hidden = forms_detail::HideCursor(lib);
  SavePicture(lib, Saturate16(left), Saturate16(top), Saturate16(right), Saturate16(bottom),
              screenFile.Name());
  DrawFrame(lib, left, right, top, bottom, cy);
  DrawTexts(lib, left, cy, title, text);
  forms_detail::ShowCursor(lib, hidden);

  for (const Button& button : boxType.buttons)
    MakeButton(lib, cx + button.xOffset, cy + 30, button.tail, button.name);
  MakeButton(lib, cx + halfWidth - 20, cy - 26, kCloseButtonTail, "BOX_X");
  CtrlCommand(lib, "SET.TAB", boxType.startFocus);

  result = RunModalLoop(lib);

  const bool hiddenForRestore = forms_detail::HideCursor(lib);
  LoadPicture(lib, Saturate16(left), Saturate16(top), screenFile.Name());
  forms_detail::ShowCursor(lib, hiddenForRestore);
  screenFile.Remove();

  CtrlCommand(lib, "KILL", "BOX_X");
  for (const Button& button : boxType.buttons) CtrlCommand(lib, "KILL", button.name);
}

}  // namespace rarido
