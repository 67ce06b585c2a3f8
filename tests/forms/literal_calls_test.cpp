// Every procedure that takes a command word, called with string literals and
// temporaries; the short forms of CtrlCommand, FormCommand and MouseCommand
// say whether they knew the word, and an unknown word changes nothing.

#include <gtest/gtest.h>

#include <functional>

#include "library/images/images.h"
#include "library/text/text.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

// Checks that the command procedures accept string literals and temporaries. The first test runs a
// table of short-form calls, each on a fresh library with one form and one button made but not
// shown, and compares the returned bool with `known`. After a known word the case's `effect` is
// checked; after an unknown one the screen, the records and the drive must be as they were. The
// second test calls other procedures for drawing, fonts, the cursor, the timer, pictures and the
// message box in a row on one library and checks their results.
constexpr const char* kForm = "[NAME=MAIN] [CAPTION=Main] [X=100] [Y=50] [XLEN=200] [YLEN=120]";
constexpr const char* kButton = "[NAME=OK] [FORM=MAIN] [CAPTION=OK] [X=10] [Y=10] [XLEN=64] [YLEN=20]";

// A library with the form MAIN and its button OK made but not shown.
struct WithForm : FormsLibrary {
  // The base is built first, with graphics on, so these commands already have a screen mode. The
  // form and the button both get index 1, in their separate lists.
  WithForm() {
    Form("NEW", kForm);
    Ctrl("NEW", kButton);
  }
};

TEST(LiteralCalls, ShortFormsRunTheCommandAndSayWhetherTheyKnewTheWord) {
  using Call = std::function<bool(rarido::Library&)>;
  using Effect = std::function<bool(WithForm&)>;
  // (150, 60) is in the title bar, to the right of the caption, whose four 8-pixel letters end at
  // x 139. The test first paints the screen in colours from 16 up, so a 1 there comes from the
  // drawn window.
  const auto formShown = [](WithForm& f) { return f.lib.Forms[1].ENABLED == 1 && f.Pixel(150, 60) == 1; };
  const struct {
    const char* what;
    Call call;
    bool known;
    Effect effect;  // for a known word; an unknown one must change nothing
  } cases[] = {
      {"FormCommand SET", [](rarido::Library& l) { return rarido::FormCommand(l, "SET", "MAIN"); }, true,
       formShown},
      {"FormCommand set, lower case",
       [](rarido::Library& l) { return rarido::FormCommand(l, "set", "main"); }, true, formShown},
      {"FormCommand NEW from a temporary",
       [](rarido::Library& l) { return rarido::FormCommand(l, "NEW", std::string("[NAME=") + "TWO]"); }, true,
       [](WithForm& f) { return f.lib.FormCount() == 2; }},
      {"FormCommand KILL", [](rarido::Library& l) { return rarido::FormCommand(l, "KILL", "MAIN"); }, true,
       [](WithForm& f) { return f.lib.FormCount() == 0; }},
      {"FormCommand SETT",
       [](rarido::Library& l) { return rarido::FormCommand(l, "SETT", "MAIN"); },
       false,
       {}},
      {"FormCommand untrimmed",
       [](rarido::Library& l) { return rarido::FormCommand(l, " SET", "MAIN"); },
       false,
       {}},
      {"CtrlCommand SET", [](rarido::Library& l) { return rarido::CtrlCommand(l, "SET", "OK"); }, true,
       [](WithForm& f) { return f.lib.Controls[1].ENABLED == 1; }},
      {"CtrlCommand SET.TAB", [](rarido::Library& l) { return rarido::CtrlCommand(l, "SET.TAB", "OK"); },
       true, [](WithForm& f) { return f.lib.focusIndex == 1; }},
      {"CtrlCommand SET.NEXT.TAB without text",
       [](rarido::Library& l) { return rarido::CtrlCommand(l, "SET.NEXT.TAB"); }, true,
       [](WithForm&) { return true; }},
      {"CtrlCommand CHANGE",
       [](rarido::Library& l) { return rarido::CtrlCommand(l, "CHANGE", "[NAME=OK] [XLEN=90]"); }, true,
       [](WithForm& f) { return f.lib.Controls[1].XLEN == 90; }},
      {"CtrlCommand KILL", [](rarido::Library& l) { return rarido::CtrlCommand(l, "kill", "ok"); }, true,
       [](WithForm& f) { return f.lib.ControlCount() == 0; }},
      {"CtrlCommand CTRL.MAIN, the poll",
       [](rarido::Library& l) { return rarido::CtrlCommand(l, "CTRL.MAIN"); }, true,
       [](WithForm&) { return true; }},
      {"CtrlCommand KILLL",
       [](rarido::Library& l) { return rarido::CtrlCommand(l, "KILLL", "OK"); },
       false,
       {}},
      {"CtrlCommand SET.TABS",
       [](rarido::Library& l) { return rarido::CtrlCommand(l, "SET.TABS", "OK"); },
       false,
       {}},
      {"MouseCommand ON", [](rarido::Library& l) { return rarido::MouseCommand(l, "ON"); }, true,
       [](WithForm& f) { return f.lib.cursorVisible == 1; }},
      {"MouseCommand LIMIT", [](rarido::Library& l) { return rarido::MouseCommand(l, "LIMIT", 100, 50); },
       true,
       [](WithForm& f) {
         // The mouse is sent beyond the limit set by the call, and STATUS has to report it held at
         // (100, 50).
         f.MoveMouse(300, 300);
         int16_t buttons = 0, x = 0, y = 0;
         rarido::MouseCommand(f.lib, "STATUS", buttons, x, y);
         return x == 100 && y == 50;
       }},
      {"MouseCommand STATUS, results dropped",
       [](rarido::Library& l) { return rarido::MouseCommand(l, "STATUS"); }, true,
       [](WithForm&) { return true; }},
      {"MouseCommand LOWLIMT",
       [](rarido::Library& l) { return rarido::MouseCommand(l, "LOWLIMT", 10, 10); },
       false,
       {}},
      {"MouseCommand OFFF", [](rarido::Library& l) { return rarido::MouseCommand(l, "OFFF"); }, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WithForm f;
    // The pattern gives the screen comparison something to lose: stray drawing on a blank screen
    // could go unnoticed.
    f.PaintPattern();
    const std::vector<uint8_t> before = f.Screen();
    EXPECT_EQ(c.call(f.lib), c.known);
    // Cases with an unknown word hold an empty `effect`, and calling an empty std::function
    // throws, so `known` has to be tested first.
    if (c.known) {
      EXPECT_TRUE(c.effect(f));
    } else {
      EXPECT_EQ(f.Screen(), before);
      EXPECT_EQ(f.lib.FormCount(), 1);
      EXPECT_EQ(f.lib.ControlCount(), 1);
      EXPECT_EQ(f.lib.Forms[1].ENABLED, 0);
      EXPECT_EQ(f.lib.cursorVisible, 0);
      // SET saves the form's background to MAIN.qbp, so the file would betray a SET that ran under
      // a wrong word.
      EXPECT_FALSE(f.test.drive.Exists("MAIN.qbp"));
    }
  }
}

// The procedures whose command word was always a plain input take literals
// as they are.
TEST(LiteralCalls, TheOtherCommandProceduresTakeLiterals) {
  FormsLibrary f;
  rarido::Library& lib = f.lib;

  rarido::SetTransparency(lib, "on", 5);
  EXPECT_EQ(lib.gs.transparencyOn, 1);
  EXPECT_EQ(lib.gs.transparentColour, 5);
  rarido::SetLineStyle(lib, "ON", 0x0F0F);
  EXPECT_EQ(lib.lineStyleOn, 1);
  // Switched off again before drawing, so that the pattern 0x0F0F isn't in force for the box.
  rarido::SetLineStyle(lib, "OFF", 0);
  rarido::DrawLine(lib, 10, 10, 20, 20, 9, "bf");
  EXPECT_EQ(f.Pixel(15, 15), 9);
  rarido::LoadBitmapFont(lib, "8x8");
  EXPECT_EQ(rarido::CurrentFont(lib).cellHeight, 8);
  rarido::SetMouseCursor(lib, "NORMAL");
  EXPECT_EQ(lib.cursorWidth, 10);
  int16_t blink = 0;
  // With 0 here the timer is due at the first call, which turns `blink` from 0 to 1.
  lib.NextBlinkTime = 0;
  rarido::BlinkTimer(lib, "CTRL", 100, blink);
  EXPECT_EQ(blink, 1);
  rarido::SavePicture(lib, 0, 0, 6, 4, "box.qbp");
  std::string text;
  double number = 0;
  rarido::PictureInfo(lib, "PIC.box.qbp", "XLEN", text, number);
  // The corners are inclusive: columns 0 to 6 make a width of 7.
  EXPECT_EQ(number, 7);
  std::string answer;
  // The key has to be waiting before the call, because MsgBox runs until it has an answer and the
  // test gets no later chance to press one.
  f.Machine().keyboard().Push(*rarido::platform::KeyByName("Enter"));
  rarido::MsgBox(lib, "Title", "Text", 0, answer);
  EXPECT_EQ(answer, "BOX_OK");
}

}  // namespace
}  // namespace forms_tests
