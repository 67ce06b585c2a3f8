// The message box: geometry by type, its keyboard and mouse exits, and the
// screen put back afterwards.

#include <gtest/gtest.h>

#include "library/forms/forms.h"
#include "library/mouse/mouse.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

// Opens message boxes on a painted screen, feeds them scripted keys and mouse moves, and checks
// the name returned and the pixels afterwards. MsgBox does not return until the box is closed, so
// whatever must be seen while it is up is read inside a step and kept in a local variable. The
// steps run one per pass of the box's loop, in the order given. Tests therefore take a copy of the
// screen first, run the box, and then compare screen, control count and temporary file. The mouse
// cursor has to be off for both copies, or its own pixels would differ.
constexpr int kCx = 320, kCy = 240;  // the middle of the 640 x 480 screen
const char* const kScreenFile = "t~e~m~p~.qbp";

using Step = std::function<void()>;

// Steps made by the methods below hold a pointer to this Box, so it must stay in place until Run
// has returned. Each test or case builds its own, which gives it a fresh library and control
// table.
struct Box {
  explicit Box(bool cursorOn = false) {
    f.PaintPattern();
    // The cursor is moved before it is shown, to a point right of and below the boxes: the widest
    // type ends at x = 475 and the lower edge is at y = 295.
    if (cursorOn) {
      f.MoveMouse(600, 400);
      f.CursorOn();
    }
  }
  Step Key(const char* name) {
    // The key is looked up when the step runs, not when it is made, so the text behind the name
    // must still exist then; string literals do. The name must be one that KeyByName knows,
    // because its result is dereferenced.
    return [this, name] { f.Machine().keyboard().Push(*rarido::platform::KeyByName(name)); };
  }
  Step Move(int x, int y) {
    return [this, x, y] { f.MoveMouse(x, y); };
  }
  Step Press() {
    return [this] { f.PressLeft(); };
  }
  Step Release() {
    return [this] { f.ReleaseLeft(); };
  }
  // A click over (x, y) takes three passes of the loop: move and press, hold, release.
  std::vector<Step> Click(int x, int y) {
    return {[this, x, y] {
              f.MoveMouse(x, y);
              f.PressLeft();
            },
            [] {}, Release()};
  }

  // Runs the box with input steps and returns the result (which starts as "unchanged").
  std::string Run(const std::string& title, const std::string& text, int16_t type, std::vector<Step> steps) {
    // The steps must be in place before MsgBox is called, since the call blocks until one of them
    // closes the box.
    InputSteps input(f.Machine(), std::move(steps));
    std::string result = "unchanged";
    rarido::MsgBox(f.lib, title, text, type, result);
    // Copied out here because the input object ends with this method, while the tests ask for the
    // flag after Run.
    ranOut = input.ranOut;
    return result;
  }
  // Hides the cursor so that the screen can be compared.
  void CursorOff() {
    // Nothing is sent unless the cursor is showing, so a test may call this whether or not it
    // turned the cursor on.
    if (f.lib.cursorVisible != 1) return;
    int16_t a = 0, b = 0, c = 0;
    rarido::MouseCommand(f.lib, "OFF", a, b, c);
  }

  FormsLibrary f;
  // True after Run when the given steps did not close the box and the Escape that follows them had
  // to. Tests that expect "ESC" check it to tell their own Escape from that one.
  bool ranOut = false;
};

// Expected place of one button: x is the absolute left edge on the screen, xlen the width in
// pixels, and both texts are written without their padding.
struct ButtonLayout {
  const char* name;
  const char* caption;
  int x;
  int xlen;
};

// halfWidth is the distance from the screen centre to the outer left and right lines. With 45 the
// box runs from x = 275 to x = 365. The focus field names the control that holds the focus when
// the box opens.
struct GeometryCase {
  int16_t type;
  std::string title, text;
  int halfWidth;
  std::vector<ButtonLayout> buttons;  // left to right
  const char* focus;
};

// Lets the test framework print a failing case in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const GeometryCase& c) {
  return out << "type " << c.type << " title \"" << c.title << "\" text \"" << c.text << '"';
}

class MsgBoxGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(MsgBoxGeometry, DrawsTheBoxAndItsButtonsAroundTheScreenCentre) {
  const GeometryCase& c = GetParam();
  Box box;
  // Taken before the box opens, because it serves twice: as the expected colour just outside the
  // box, and as the whole screen expected at the end.
  const std::vector<uint8_t> before = box.f.Screen();
  std::vector<rarido::ControlRecord> controls;
  int16_t focus = -1;
  struct Probe {
    const char* where;
    int x, y;
    int16_t colour;
  };
  // Only the width depends on the case; the rows are 210 to 295 for all types. Type 1 with a half
  // width of 110 spans x = 210 to x = 430.
  const int left = kCx - c.halfWidth, right = kCx + c.halfWidth, top = kCy - 30, bottom = kCy + 55;
  const rarido::Library& lib = box.f.lib;
  // Points are chosen where lines meet or end. On row 294 the second left line is still light at
  // left + 1 while the inner bottom line is dark at left + 5, which fixes which one wins at the
  // corner. The title bar corner at (right - 3, 230) is the first pixel diagonally beyond the
  // close button, which ends at (right - 4, 229). The outside colours come from the earlier copy,
  // indexed as row * 640 + column.
  const std::vector<Probe> probes{{"top line", left + 5, top, lib.lightColour},
                                  {"left line", left, kCy, lib.lightColour},
                                  {"bottom-left corner", left, bottom, lib.lightColour},
                                  {"second left line", left + 1, kCy + 54, lib.lightColour},
                                  {"second top line", left + 5, kCy - 29, lib.lightColour},
                                  {"bottom line", left + 5, bottom, lib.shadowColour},
                                  {"right line", right, kCy, lib.shadowColour},
                                  {"inner bottom line", left + 5, kCy + 54, lib.shadowColour},
                                  {"inner right line", right - 1, kCy, lib.shadowColour},
                                  {"body over the hidden outline", left + 5, kCy + 45, lib.faceColour},
                                  {"body", left + 3, kCy + 20, lib.faceColour},
                                  {"title bar", left + 3, kCy - 27, lib.captionColour},
                                  {"title bar corner", right - 3, kCy - 10, lib.captionColour},
                                  {"outside left", left - 1, kCy, before[kCy * 640 + left - 1]},
                                  {"outside right", right + 1, kCy, before[kCy * 640 + right + 1]}};
  // Mismatches are gathered by name and reported together after the box has closed, so one wrong
  // line does not hide the others.
  std::vector<std::string> probeErrors;
  const std::string result =
      box.Run(c.title, c.text, c.type,
              {[&] {
                 // The table is copied while the box is up, since the box takes its controls out
                 // again before it returns.
                 controls.assign(box.f.lib.Controls.begin(), box.f.lib.Controls.end());
                 focus = box.f.lib.focusIndex;
                 for (const Probe& p : probes) {
                   const int16_t pixel = box.f.Pixel(p.x, p.y);
                   if (pixel != p.colour)
                     probeErrors.push_back(std::string(p.where) + " is " + std::to_string(pixel));
                 }
               },
               box.Key("Escape")});
  EXPECT_EQ(result, "ESC");
  EXPECT_TRUE(probeErrors.empty()) << ::testing::PrintToString(probeErrors);

  // Stops the test here on a wrong count, because the loop below indexes one record per expected
  // button. Type 1 has two buttons, so four records are expected.
  ASSERT_EQ(controls.size(), c.buttons.size() + 2);  // the dummy slot, the buttons, the close button
  for (size_t i = 0; i < c.buttons.size(); ++i) {
    const rarido::ControlRecord& control = controls[i + 1];
    SCOPED_TRACE(c.buttons[i].name);
    // Stored names are padded to eight characters, so only the expected length is compared.
    EXPECT_EQ(std::string(control.NAME, 8).substr(0, std::string(c.buttons[i].name).size()),
              c.buttons[i].name);
    // One character more than the caption is compared, and it must be a blank. That way "OK" does
    // not match a longer caption that merely begins with it.
    EXPECT_EQ(std::string(control.CAPTION, 20).substr(0, std::string(c.buttons[i].caption).size() + 1),
              std::string(c.buttons[i].caption) + " ");
    EXPECT_EQ(std::string(control.FORM, 8), "_MSGBOX_");
    EXPECT_EQ(control.X, c.buttons[i].x);
    EXPECT_EQ(control.Y, kCy + 30);
    EXPECT_EQ(control.XLEN, c.buttons[i].xlen);
    EXPECT_EQ(control.YLEN, 20);
    EXPECT_EQ(control.TABLESS, 0);
    EXPECT_EQ(control.ENABLED, 1);
    EXPECT_EQ(control.HC, lib.lightColour);
  }
  const rarido::ControlRecord& close = controls.back();
  EXPECT_EQ(std::string(close.NAME, 8), "BOX_X   ");
  EXPECT_EQ(close.X, kCx + c.halfWidth - 20);
  EXPECT_EQ(close.Y, kCy - 26);
  EXPECT_EQ(close.XLEN, 17);
  EXPECT_EQ(close.YLEN, 16);
  EXPECT_EQ(close.TABLESS, 1);
  // Slot 0 is the dummy and -1 means that the step did not run; neither may be used as the index
  // on the next line.
  ASSERT_GT(focus, 0);
  EXPECT_EQ(std::string(controls[focus].NAME, 8).substr(0, std::string(c.focus).size()), c.focus);

  // Afterwards: the screen as it was, no buttons, no focus, no temporary file.
  EXPECT_EQ(box.f.Screen(), before);
  EXPECT_EQ(box.f.lib.ControlCount(), 0);
  EXPECT_EQ(box.f.lib.focusIndex, 0);
  EXPECT_FALSE(box.f.test.drive.Exists(kScreenFile));
}

// Type 1 puts its buttons at x = 225 to 314 and 325 to 414, a gap of ten pixels. The widths follow
// from characters of 8 pixels: 30 of them are 240, half is 120, plus 20 gives 140. Eleven give 64,
// which already exceeds the 45 of type 0, but twenty give only 100, so type 1 keeps its 110.
INSTANTIATE_TEST_SUITE_P(
    Types, MsgBoxGeometry,
    ::testing::Values(
        GeometryCase{0, "", "", 45, {{"BOX_OK", "OK", kCx - 32, 64}}, "BOX_OK"},
        GeometryCase{1,
                     "",
                     "",
                     110,
                     {{"BOX_OK", "OK", kCx - 95, 90}, {"BOX_ABR", "Abbrechen", kCx + 5, 90}},
                     "BOX_OK"},
        GeometryCase{2,
                     "",
                     "",
                     155,
                     {{"BOX_END", "Beenden", kCx - 145, 90},
                      {"BOX_WDH", "Wiederholen", kCx - 50, 100},
                      {"BOX_IGN", "Ignorieren", kCx + 55, 90}},
                     "BOX_END"},
        GeometryCase{3,
                     "",
                     "",
                     155,
                     {{"BOX_JA", "Ja", kCx - 145, 90},
                      {"BOX_NEIN", "Nein", kCx - 45, 90},
                      {"BOX_ABR", "Abbrechen", kCx + 55, 90}},
                     "BOX_JA"},
        GeometryCase{
            4, "", "", 110, {{"BOX_JA", "JA", kCx - 95, 90}, {"BOX_NEIN", "Nein", kCx + 5, 90}}, "BOX_JA"},
        GeometryCase{5,
                     "",
                     "",
                     115,
                     {{"BOX_WDH", "Wiederholen", kCx - 105, 100}, {"BOX_ABR", "Abbrechen", kCx + 5, 100}},
                     "BOX_WDH"},
        // Text and title widen the box past the type's minimum: half the pixel width plus 20.
        GeometryCase{0, "Short", std::string(30, 't'), 140, {{"BOX_OK", "OK", kCx - 32, 64}}, "BOX_OK"},
        GeometryCase{0, std::string(40, 'T'), "text", 180, {{"BOX_OK", "OK", kCx - 32, 64}}, "BOX_OK"},
        GeometryCase{0, "", std::string(11, 'o'), 64, {{"BOX_OK", "OK", kCx - 32, 64}}, "BOX_OK"},
        GeometryCase{1,
                     "",
                     std::string(20, 'o'),
                     110,
                     {{"BOX_OK", "OK", kCx - 95, 90}, {"BOX_ABR", "Abbrechen", kCx + 5, 90}},
                     "BOX_OK"}));

// The keys are pressed one per pass of the loop; the last one is expected to close the box.
struct KeyCase {
  int16_t type;
  std::vector<const char*> keys;
  const char* result;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
  out << "type " << c.type << " keys";
  for (const char* key : c.keys) out << ' ' << key;
  return out;
}

class MsgBoxKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MsgBoxKeys, KeysChooseTheResultAndTheScreenIsPutBack) {
  Box box;
  const std::vector<uint8_t> before = box.f.Screen();
  std::vector<Step> steps;
  for (const char* key : GetParam().keys) steps.push_back(box.Key(key));
  EXPECT_EQ(box.Run("Title", "Some text", GetParam().type, steps), GetParam().result);
  // Without this check the Escape sent after the steps could stand in for the key under test, most
  // of all where "ESC" is the expected answer.
  EXPECT_FALSE(box.ranOut);
  EXPECT_EQ(box.f.Screen(), before);
  EXPECT_FALSE(box.f.test.drive.Exists(kScreenFile));
  EXPECT_EQ(box.f.lib.ControlCount(), 0);
}

// The focus starts on the first button and wraps round: on type 1, Left goes from BOX_OK to
// BOX_ABR. The long type 2 case walks BOX_WDH, BOX_IGN, BOX_WDH, BOX_IGN before Enter. In the last
// case the four keys before Enter neither close the box nor change its answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, MsgBoxKeys,
    ::testing::Values(KeyCase{0, {"Escape"}, "ESC"}, KeyCase{0, {"Enter"}, "BOX_OK"},
                      KeyCase{1, {"Space"}, "BOX_OK"}, KeyCase{1, {"Tab", "Enter"}, "BOX_ABR"},
                      KeyCase{1, {"Right", "Space"}, "BOX_ABR"}, KeyCase{1, {"Left", "Enter"}, "BOX_ABR"},
                      KeyCase{1, {"Tab", "Tab", "Enter"}, "BOX_OK"},  // the close button is passed over
                      KeyCase{2, {"Enter"}, "BOX_END"}, KeyCase{2, {"Left", "Enter"}, "BOX_IGN"},
                      KeyCase{2, {"Tab", "Right", "Left", "Right", "Enter"}, "BOX_IGN"},
                      KeyCase{3, {"Tab", "Tab", "Enter"}, "BOX_ABR"}, KeyCase{4, {"Enter"}, "BOX_JA"},
                      KeyCase{4, {"Tab", "Enter"}, "BOX_NEIN"}, KeyCase{5, {"Tab", "Enter"}, "BOX_ABR"},
                      KeyCase{0, {"a", "F5", "Up", "Backspace", "Enter"}, "BOX_OK"}));

// Type 1 buttons: BOX_OK (225, 270)-(314, 289), BOX_ABR (325, 270)-(414, 289);
// BOX_X (410, 214)-(426, 229).
TEST(MsgBoxMouse, ClickOnAButtonReturnsItsName) {
  struct Case {
    int x, y;
    const char* result;
  };
  for (const Case& c : {Case{250, 280, "BOX_OK"}, Case{400, 285, "BOX_ABR"}, Case{418, 220, "BOX_X"}}) {
    SCOPED_TRACE(c.result);
    Box box(true);
    // The cursor is hidden for the copy and shown again for the click, because a click has no
    // effect while it is off. The box must then leave it visible, and it is hidden once more
    // before the comparison.
    box.CursorOff();
    const std::vector<uint8_t> before = box.f.Screen();
    box.f.CursorOn();
    EXPECT_EQ(box.Run("Frage", "Weiter?", 1, box.Click(c.x, c.y)), c.result);
    EXPECT_FALSE(box.ranOut);
    EXPECT_EQ(box.f.lib.cursorVisible, 1);
    EXPECT_EQ(box.f.lib.pressedIndex, 0);
    box.CursorOff();
    EXPECT_EQ(box.f.Screen(), before);
    EXPECT_FALSE(box.f.test.drive.Exists(kScreenFile));
  }
}

TEST(MsgBoxMouse, ReleaseOutsideEveryButtonDoesNotClose) {
  Box box(true);
  // Starts at a value the control is not expected to hold, so a step that never ran is noticed.
  int16_t valueAfterRelease = -1;
  const std::string result = box.Run(
      "", "", 1,
      {[&] {
         // The button goes down over BOX_OK, which is control 1 as the first after the dummy slot.
         // The empty step after the release gives the loop a pass to handle it before VALUE is
         // read, and the reading comes before Escape, while the control still exists.
         box.f.MoveMouse(250, 280);
         box.f.PressLeft();
       },
       [] {}, box.Move(320, 250),  // inside the box, off the buttons
       box.Release(), [] {}, [&] { valueAfterRelease = box.f.lib.Controls[1].VALUE; }, box.Key("Escape")});
  EXPECT_EQ(result, "ESC");
  EXPECT_FALSE(box.ranOut);
  EXPECT_EQ(valueAfterRelease, 0);
}

// The button that counts is the one under the cursor at release: pressed at x = 250 on BOX_OK,
// released at x = 350, which lies in BOX_ABR's 325 to 414.
TEST(MsgBoxMouse, HoldingFromOneButtonToAnotherReturnsTheOther) {
  Box box(true);
  EXPECT_EQ(box.Run("", "", 1,
                    {[&] {
                       box.f.MoveMouse(250, 280);
                       box.f.PressLeft();
                     },
                     [] {}, box.Move(350, 280), [] {}, box.Release()}),
            "BOX_ABR");
  EXPECT_FALSE(box.ranOut);
}

TEST(MsgBoxMouse, OtherControlsDoNotReactWhileTheBoxIsUp) {
  Box box(true);
  // This control covers (10, 10) to (49, 29), so the click at (20, 15) is on it. It was added
  // before the box's own controls and therefore keeps index 1 throughout.
  box.f.Ctrl("NEW", "[NAME=BEHIND] [X=10] [Y=10] [XLEN=40] [YLEN=20]");
  box.f.Ctrl("SET", "BEHIND");
  const std::vector<Step> click = box.Click(20, 15);
  std::vector<Step> steps(click.begin(), click.end());
  steps.push_back([] {});
  steps.push_back(box.Key("Escape"));
  EXPECT_EQ(box.Run("", "", 0, steps), "ESC");
  EXPECT_FALSE(box.ranOut);
  EXPECT_EQ(box.f.lib.Controls[1].VALUE, 0);
  EXPECT_EQ(box.f.lib.pressedIndex, 0);
  // The box removes its own controls only; the caller's one is still there.
  EXPECT_EQ(box.f.lib.ControlCount(), 1);
}

TEST(MsgBoxMouse, WithTheCursorOffOnlyTheKeyboardCloses) {
  Box box(false);
  const std::vector<Step> click = box.Click(300, 280);  // over BOX_OK of type 0
  EXPECT_EQ(box.Run("", "", 0, click), "ESC");
  EXPECT_TRUE(box.ranOut);  // the click did nothing; Escape after the steps closed it
}

// A user's files of the box's temporary name (in any case) stay as they were:
// the box parks the screen under the first free name of the pattern, and its
// picture and answer are those of a box on a clean drive.
struct UsersFilesCase {
  // Used as the suffix of the test's name, so it may hold only letters and digits.
  const char* name;
  std::vector<std::string> usersFiles;
  const char* parkedIn;  // the name the box saves the screen under
};

class MsgBoxBesideUsersFiles : public ::testing::TestWithParam<UsersFilesCase> {};

TEST_P(MsgBoxBesideUsersFiles, KeepsThemAndParksTheScreenElsewhere) {
  // The box on a clean drive, for what it shows.
  Box reference;
  std::vector<uint8_t> referenceShown;
  reference.Run("Frage", "Weiter?", 0, {[&] {
                  referenceShown = reference.f.Screen();
                  // The second pair of brackets runs the step at once, so the picture is taken and
                  // the box closed in the same pass.
                  reference.Key("Enter")();
                }});

  Box box;
  // Each file holds its own name, so a file that was overwritten or exchanged with another would
  // not read back the same.
  for (const std::string& file : GetParam().usersFiles)
    box.f.test.drive.WriteFile(file, "the user's " + file);
  const std::vector<uint8_t> before = box.f.Screen();
  bool parked = false;
  std::vector<uint8_t> shown;
  EXPECT_EQ(box.Run("Frage", "Weiter?", 0, {[&] {
                      // Can only be seen from inside the box, as the file is deleted again before
                      // MsgBox returns.
                      parked = box.f.test.drive.Exists(GetParam().parkedIn);
                      shown = box.f.Screen();
                      box.Key("Enter")();
                    }}),
            "BOX_OK");
  EXPECT_TRUE(parked);
  EXPECT_EQ(shown, referenceShown);
  EXPECT_EQ(box.f.Screen(), before);
  EXPECT_FALSE(box.f.test.drive.Exists(GetParam().parkedIn));
  for (const std::string& file : GetParam().usersFiles)
    EXPECT_EQ(box.f.test.drive.ReadFile(file), "the user's " + file);
}

// Names are compared without regard to case. When the plain name is taken, its last character
// before the dot gives way to a digit, which keeps the length at eight; with that one taken too,
// the digit goes up to 2.
INSTANTIATE_TEST_SUITE_P(
    Names, MsgBoxBesideUsersFiles,
    ::testing::Values(UsersFilesCase{"LowerCase", {"t~e~m~p~.qbp"}, "t~e~m~p1.qbp"},
                      UsersFilesCase{"UpperCase", {"T~E~M~P~.QBP"}, "t~e~m~p1.qbp"},
                      UsersFilesCase{"TwoTaken", {"T~e~M~p~.qbp", "t~e~m~p1.QBP"}, "t~e~m~p2.qbp"}),
    [](const testing::TestParamInfo<UsersFilesCase>& info) { return std::string(info.param.name); });

// The screen area under the box comes back pixel for pixel in every kind of
// mode: 16-colour planar, 320 x 200, and VESA modes of 8, 15 and 16 bits.
TEST(MsgBox, TheScreenIsRestoredInEveryDepth) {
  for (int16_t mode : {int16_t{18}, int16_t{19}, int16_t{0x101}, int16_t{0x110}, int16_t{0x111}}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    FormsLibrary f(false);
    rarido::SetGraphicsMode(f.lib, mode);
    const int width = f.lib.gs.screenWidth, height = f.lib.gs.screenHeight;
    // Modes with 4 bits per pixel have just 16 colours; the others use 200 different values.
    const int16_t colours = f.lib.gs.bitsPerPixel == 4 ? 16 : 200;
    for (int y = 0; y < height; y += 3)
      for (int x = 0; x < width; x += 3)
        f.Fill(x, y, x + 2, y + 2, static_cast<int16_t>((x / 3 + 7 * (y / 3)) % colours));
    // Type 2 is the widest box: 2 * 155 pixels, plus a margin on each side.
    const int left = width / 2 - 160, right = width / 2 + 160, top = height / 2 - 35,
              bottom = height / 2 + 60;
    const std::vector<int16_t> before = f.Pixels(left, top, right, bottom);
    std::string result;
    {
      InputSteps input(f.Machine(), {[&] {
                         // Shows that the box really was drawn, with its top-left corner where
                         // expected in this mode. Otherwise an untouched screen would pass the
                         // comparison below.
                         EXPECT_EQ(f.Pixel(width / 2 - 155, height / 2 - 30), f.lib.lightColour);
                         f.Machine().keyboard().Push(*rarido::platform::KeyByName("Enter"));
                       }});
      rarido::MsgBox(f.lib, "Title", "Text", 2, result);
    }
    EXPECT_EQ(result, "BOX_END");
    EXPECT_EQ(f.Pixels(left, top, right, bottom), before);
    EXPECT_FALSE(f.test.drive.Exists(kScreenFile));
  }
}

// Nothing limits the box to the screen: on 320 x 200 a text of 60 characters
// makes it 2 * 260 pixels wide. What is on the screen comes back.
TEST(MsgBox, ABoxWiderThanTheScreen) {
  FormsLibrary f(false);
  rarido::SetGraphicsMode(f.lib, 19);
  // Gives 64 stripes of five pixels with colours 20 to 83, no two alike, so a sideways shift would
  // show anywhere on the screen.
  for (int x = 0; x < 320; x += 5) f.Fill(x, 0, x + 4, 199, static_cast<int16_t>(20 + x / 5));
  const std::vector<int16_t> before = f.Pixels(0, 0, 319, 199);
  std::string result;
  {
    InputSteps input(f.Machine(), {[&] {
                       // The box runs from x = -100 to x = 420, so both its side lines are off the
                       // screen and row 120 shows its body from edge to edge.
                       EXPECT_EQ(f.Pixel(0, 100 + 20), f.lib.faceColour);
                       EXPECT_EQ(f.Pixel(319, 100 + 20), f.lib.faceColour);
                       f.Machine().keyboard().Push(*rarido::platform::KeyByName("Escape"));
                     }});
    rarido::MsgBox(f.lib, "T", std::string(60, 'x'), 0, result);
  }
  EXPECT_EQ(result, "ESC");
  EXPECT_EQ(f.Pixels(0, 0, 319, 199), before);
  EXPECT_FALSE(f.test.drive.Exists(kScreenFile));
}

TEST(MsgBox, ATypeOutsideZeroToFiveDoesNothing) {
  // The two values next to the valid range and the largest 16-bit one. The caller's result must
  // keep its old content; had a box opened, Enter would have replaced it with a button's name.
  for (int16_t type : {int16_t{-1}, int16_t{6}, int16_t{32767}}) {
    SCOPED_TRACE(type);
    Box box;
    const std::vector<uint8_t> before = box.f.Screen();
    EXPECT_EQ(box.Run("Title", "Text", type, {box.Key("Enter")}), "unchanged");
    EXPECT_EQ(box.f.Screen(), before);
    EXPECT_EQ(box.f.lib.ControlCount(), 0);
    EXPECT_FALSE(box.f.test.drive.Exists(kScreenFile));
  }
}

TEST(MsgBox, TheCallersFocusIsNotKept) {
  Box box;
  box.f.Ctrl("NEW", "[NAME=MINE]");
  box.f.Ctrl("SET.TAB", "MINE");
  EXPECT_EQ(box.Run("", "", 0, {box.Key("Enter")}), "BOX_OK");
  // MINE is still in the table as control 1, but the focus index is back at 0 and does not point
  // to it.
  EXPECT_EQ(box.f.lib.focusIndex, 0);
  EXPECT_EQ(box.f.lib.ControlCount(), 1);
}

}  // namespace
}  // namespace forms_tests
