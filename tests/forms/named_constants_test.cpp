// The names of the library's numbers and words: each one does what its
// number or word does, checked against the machine's own view (the mode it
// set, the keyboard's scan codes, the screen, the tables).

#include <gtest/gtest.h>

#include <string>

#include "library/device/device.h"
#include "library/forms/forms.h"
#include "library/mouse/mouse.h"
#include "library/text/text.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

using rarido::Key;

// The mode is checked from two sides: the number the library keeps in gs.mode, and the size and
// depth the card itself reports. The number alone would not show that the card really changed, and
// the size alone cannot tell a 32k mode from its 64k neighbour: 0x110 and 0x111 are both 640 x 480
// and differ only in 15 against 16 bits.
TEST(NamedConstants, EachScreenModeSetsItsNumberAndSize) {
  const struct {
    rarido::ScreenMode mode;
    int number, width, height, bits;
  } cases[] = {
      {rarido::ScreenMode::Ega640x200x16, 8, 640, 200, 4},
      {rarido::ScreenMode::Ega640x350x16, 9, 640, 350, 4},
      {rarido::ScreenMode::Vga640x480x16, 18, 640, 480, 4},
      {rarido::ScreenMode::Vga320x200x256, 19, 320, 200, 8},
      {rarido::ScreenMode::Vesa640x400x256, 0x100, 640, 400, 8},
      {rarido::ScreenMode::Vesa640x480x256, 0x101, 640, 480, 8},
      {rarido::ScreenMode::Vesa800x600x256, 0x103, 800, 600, 8},
      {rarido::ScreenMode::Vesa1024x768x256, 0x105, 1024, 768, 8},
      {rarido::ScreenMode::Vesa320x200x32k, 0x10D, 320, 200, 15},
      {rarido::ScreenMode::Vesa320x200x64k, 0x10E, 320, 200, 16},
      {rarido::ScreenMode::Vesa640x480x32k, 0x110, 640, 480, 15},
      {rarido::ScreenMode::Vesa640x480x64k, 0x111, 640, 480, 16},
      {rarido::ScreenMode::Vesa800x600x32k, 0x113, 800, 600, 15},
      {rarido::ScreenMode::Vesa800x600x64k, 0x114, 800, 600, 16},
      {rarido::ScreenMode::Vesa1024x768x32k, 0x116, 1024, 768, 15},
      {rarido::ScreenMode::Vesa1024x768x64k, 0x117, 1024, 768, 16},
  };
  for (const auto& c : cases) {
    // The trace prints the number in decimal, so a failure in mode 0x101 is reported as 257.
    SCOPED_TRACE(c.number);
    // Made without graphics, so the mode under test is the first one the constructor or the test
    // sets, and nothing carries over from the case before.
    FormsLibrary f(false);
    rarido::SetGraphicsMode(f.lib, c.mode);
    EXPECT_EQ(f.lib.gs.mode, c.number);
    const rarido::platform::Video& card = f.Machine().video();
    EXPECT_EQ(card.Width(), c.width);
    EXPECT_EQ(card.Height(), c.height);
    EXPECT_EQ(card.BitsPerPixel(), c.bits);
  }
}

TEST(NamedConstants, LineKindsDrawALineAnOutlineAndAFilledBox) {
  const struct {
    rarido::LineKind kind;
    // A line from (10,10) to (20,20) runs through the first and third points, a box outline
    // through the first two. The filled box and the line both colour (15,15), so the fourth point
    // is needed: (12,17) lies inside the box but off the diagonal, and only the filled box gives
    // it colour 9.
    int16_t corner, edge, inside, offDiagonal;  // (10,10), (15,10), (15,15), (12,17)
  } cases[] = {
      {rarido::LineKind::Line, 9, 0, 9, 0},
      {rarido::LineKind::Box, 9, 9, 0, 0},
      {rarido::LineKind::FilledBox, 9, 9, 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(rarido::LineKindWord(c.kind));
    FormsLibrary f;
    rarido::DrawLine(f.lib, 10, 10, 20, 20, 9, c.kind);
    EXPECT_EQ(f.Pixel(10, 10), c.corner);
    EXPECT_EQ(f.Pixel(15, 10), c.edge);
    EXPECT_EQ(f.Pixel(15, 15), c.inside);
    EXPECT_EQ(f.Pixel(12, 17), c.offDiagonal);
  }
}

TEST(NamedConstants, AKeyReadGivesTheExtendedKeyOrTheCharacter) {
  const struct {
    const char* name;  // as the keyboard knows it
    // A row expects either an extended key with character 0, or Key::None with a character. Enter,
    // Escape, Tab and Backspace belong to the second group although they print nothing.
    Key key;
    char character;
  } cases[] = {
      {"Up", Key::Up, 0},
      {"Down", Key::Down, 0},
      {"Left", Key::Left, 0},
      {"Right", Key::Right, 0},
      {"Home", Key::Home, 0},
      {"End", Key::End, 0},
      {"PageUp", Key::PageUp, 0},
      {"PageDown", Key::PageDown, 0},
      {"Insert", Key::Insert, 0},
      {"Delete", Key::Delete, 0},
      {"F1", Key::F1, 0},
      {"F5", Key::F5, 0},
      {"F10", Key::F10, 0},
      {"F11", Key::F11, 0},
      {"F12", Key::F12, 0},
      {"Enter", Key::None, rarido::kEnterKey},
      {"Escape", Key::None, rarido::kEscapeKey},
      {"Tab", Key::None, rarido::kTabKey},
      {"Backspace", Key::None, rarido::kBackspaceKey},
      {"Space", Key::None, rarido::kSpaceKey},
      {"a", Key::None, 'a'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FormsLibrary f(false);
    f.Machine().keyboard().Push(*rarido::platform::KeyByName(c.name));
    const rarido::KeyPress press = rarido::ReadKeyPress(f.lib);
    EXPECT_EQ(press.key, c.key);
    EXPECT_EQ(press.character, c.character);
    // For Enter the key is Key::None, so Empty() must not go by the key alone; a press with just a
    // character still counts as a press.
    EXPECT_FALSE(press.Empty());
    // ReadKey gives the same press as a string. It needs a press of its own, because the first one
    // went to ReadKeyPress.
    if (c.key != Key::None) {
      f.Machine().keyboard().Push(*rarido::platform::KeyByName(c.name));
      const std::string read = rarido::ReadKey(f.lib);
      EXPECT_TRUE(rarido::IsKey(read, c.key));
      EXPECT_EQ(read, rarido::KeyText(c.key));
    }
  }
  // Nothing has been pushed on this machine: ReadKeyPress returns an empty press at once and does
  // not wait for a key.
  FormsLibrary f(false);
  EXPECT_TRUE(rarido::ReadKeyPress(f.lib).Empty());
  // No key and a character are no extended key, not even Key::None.
  EXPECT_FALSE(rarido::IsKey("", Key::None));
  EXPECT_FALSE(rarido::IsKey("K", Key::Left));
  // An extended key's text is two characters, a zero byte and then a letter, which is what keeps
  // Left apart from a typed "K". The length 2 has to be given, since a string built from the bare
  // literal would stop at the zero byte and be empty.
  EXPECT_EQ(rarido::KeyText(Key::Left), std::string("\0K", 2));
}

TEST(NamedConstants, MouseActionsShowHideAndLimit) {
  FormsLibrary f;
  EXPECT_TRUE(rarido::MouseCommand(f.lib, rarido::MouseAction::On));
  EXPECT_EQ(f.lib.cursorVisible, 1);
  EXPECT_TRUE(rarido::MouseCommand(f.lib, rarido::MouseAction::Off));
  EXPECT_EQ(f.lib.cursorVisible, 0);
  EXPECT_TRUE(rarido::MouseCommand(f.lib, rarido::MouseAction::Limit, 300, 200));
  EXPECT_EQ(f.lib.mouseMaxX, 300);
  EXPECT_EQ(f.lib.mouseMaxY, 200);
  // The pointer is sent past the limit in both directions, to (400,300), so the position read back
  // shows the clamping to (300,200) and not just the last move.
  f.MoveMouse(400, 300);
  // Status writes its results through these variables. Starting buttons at -1 makes sure that None
  // was really reported and is not a leftover.
  int16_t buttons = -1, x = 0, y = 0;
  rarido::MouseCommand(f.lib, rarido::MouseAction::Status, buttons, x, y);
  EXPECT_TRUE(buttons == rarido::MouseButtons::None);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
}

TEST(NamedConstants, ControlAndFormActionsAndTheReleasedEvent) {
  FormsLibrary f;
  EXPECT_TRUE(
      rarido::FormCommand(f.lib, rarido::FormAction::New, "[NAME=MAIN] [X=10] [Y=10] [XLEN=300] [YLEN=200]"));
  // FindForm gives a number above 0 for a form that exists and 0 for one that does not; the check
  // after Kill relies on the same rule, as does FindControl.
  EXPECT_GT(rarido::FindForm(f.lib, "MAIN"), 0);
  EXPECT_TRUE(rarido::CtrlCommand(f.lib, rarido::ControlAction::New,
                                  "[NAME=GO] [X=20] [Y=20] [XLEN=60] [YLEN=20] [CAPTION=Go]"));
  EXPECT_TRUE(rarido::CtrlCommand(f.lib, rarido::ControlAction::Set, "GO"));
  f.CursorOn();
  // (40,30) lies within the box GO's fields describe, 20 to 80 across and 20 to 40 down.
  f.MoveMouse(40, 30);
  f.PressLeft();
  std::string text;
  int16_t event = 0, x = 0, y = 0;
  // The click takes two polls: the one with the button held gives Left, the one after the release
  // gives Released and the control's name in text. Both write to the same variables, so the second
  // must replace the first one's event.
  rarido::CtrlCommand(f.lib, rarido::ControlAction::Poll, text, event, x, y);
  EXPECT_TRUE(event == rarido::ControlEvent::Left);
  f.ReleaseLeft();
  rarido::CtrlCommand(f.lib, rarido::ControlAction::Poll, text, event, x, y);
  EXPECT_TRUE(event == rarido::ControlEvent::Released);
  EXPECT_EQ(text, "GO");
  EXPECT_TRUE(rarido::CtrlCommand(f.lib, rarido::ControlAction::Kill, "GO"));
  EXPECT_EQ(rarido::FindControl(f.lib, "GO"), 0);
  EXPECT_TRUE(rarido::FormCommand(f.lib, rarido::FormAction::Kill, "MAIN"));
  EXPECT_EQ(rarido::FindForm(f.lib, "MAIN"), 0);
}

TEST(NamedConstants, AMessageBoxKindGivesItsButtonsAsAnswers) {
  using rarido::MessageBoxAnswer;
  using rarido::MessageBoxKind;
  const struct {
    MessageBoxKind kind;
    const char* key;  // pressed on the box
    // Enter alone takes the first button, such as Yes in YesNoCancel. A row with Right moves to
    // the second button and needs an Enter after it, added below, so YesNo answers No.
    MessageBoxAnswer answer;
  } cases[] = {
      {MessageBoxKind::Ok, "Enter", MessageBoxAnswer::Ok},
      {MessageBoxKind::OkCancel, "Right", MessageBoxAnswer::Cancel},
      {MessageBoxKind::EndRetryIgnore, "Enter", MessageBoxAnswer::End},
      {MessageBoxKind::YesNoCancel, "Enter", MessageBoxAnswer::Yes},
      {MessageBoxKind::YesNo, "Right", MessageBoxAnswer::No},
      {MessageBoxKind::RetryCancel, "Enter", MessageBoxAnswer::Retry},
      {MessageBoxKind::YesNo, "Escape", MessageBoxAnswer::Escape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    FormsLibrary f;
    auto push = [&f](const char* name) { f.Machine().keyboard().Push(*rarido::platform::KeyByName(name)); };
    std::vector<std::function<void()>> steps = {[&push, &c] { push(c.key); }};
    if (std::string(c.key) == "Right") steps.push_back([&push] { push("Enter"); });
    // It must be in place before MsgBox, which returns only once it is answered. Being declared
    // after f, it is destroyed first and takes its hook off a machine that still exists.
    InputSteps input(f.Machine(), steps);
    EXPECT_EQ(rarido::MsgBox(f.lib, "Title", "Text", c.kind), c.answer);
    // When the steps run out, the hook itself pushes Escape. In the Escape row the answer would
    // then look right anyway, so only this check shows that the row's own key closed the box.
    EXPECT_FALSE(input.ranOut);
  }
  // The answer compares with the text the other MsgBox gives.
  EXPECT_TRUE(std::string("BOX_NEIN") == MessageBoxAnswer::No);
  EXPECT_FALSE(std::string("BOX_JA") == MessageBoxAnswer::No);
}

}  // namespace
}  // namespace forms_tests
