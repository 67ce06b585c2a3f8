// The keyboard focus: "SET.TAB" and the tab moves.

#include <gtest/gtest.h>

#include "library/forms/forms.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

// Runs the tab commands and checks where they leave the keyboard focus, first as an index and then
// as pixels. The two parameterised tests build controls on a library without graphics, set
// `focusIndex` by hand, run one command and compare the index afterwards. Controls are numbered
// from 1 in the order of their NEW commands, and 0 stands for no focus. The drawing tests start
// with two shown controls and read the top line of their outer rings, which has the focus colour
// while a control is drawn as focused.
struct ControlSetup {
  const char* name;
  const char* formItem;  // "" for no form
  bool tabless;
};

struct TabCase {
  const char* description;
  std::vector<ControlSetup> controls;
  // Index into `controls` counted from 1, or 0 for no focus.
  int16_t focusBefore;
  const char* command;
  int16_t focusAfter;
};

std::ostream& operator<<(std::ostream& out, const TabCase& c) { return out << c.description; }

class TabMoves : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabMoves, GoToTheNeighbouringTabStopOfTheSameForm) {
  const TabCase& c = GetParam();
  FormsLibrary f(false);
  for (const ControlSetup& setup : c.controls) {
    f.Ctrl("NEW", std::string("[NAME=") + setup.name + "] " + setup.formItem +
                      (setup.tabless ? " [TABLESS=1]" : ""));
  }
  // Set directly, so the starting point doesn't depend on SET.TAB and can be 0 or a TABLESS
  // control.
  f.lib.focusIndex = c.focusBefore;
  f.Ctrl(c.command, "ignored");
  EXPECT_EQ(f.lib.focusIndex, c.focusAfter);
}

// 1 A, 2 B of form F; 3 C of form G; 4 D of F, TABLESS; 5 E of F.
const std::vector<ControlSetup> kMixed{{"A", "[FORM=F]", false},
                                       {"B", "[FORM=F]", false},
                                       {"C", "[FORM=G]", false},
                                       {"D", "[FORM=F]", true},
                                       {"E", "[FORM=F]", false}};

// Candidates are the controls with the same form bytes and without TABLESS. From 2 in `kMixed` the
// forward search passes 3 (form G) and 4 (TABLESS) and stops at 5. A focused control can be its
// own sole candidate and then stays, as C does at 3, but a TABLESS one isn't a candidate, so its
// focus falls to 0. With focus 0 the search looks among the controls of no form, yet a lone
// control isn't focused even then.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabMoves,
    ::testing::Values(
        TabCase{"next", kMixed, 1, "SET.NEXT.TAB", 2},
        TabCase{"next skips other forms and TABLESS", kMixed, 2, "SET.NEXT.TAB", 5},
        TabCase{"next wraps around from the last index", kMixed, 5, "SET.NEXT.TAB", 1},
        TabCase{"last wraps around from the first index", kMixed, 1, "SET.LAST.TAB", 5},
        TabCase{"last skips other forms and TABLESS", kMixed, 5, "SET.LAST.TAB", 2},
        TabCase{"command words are upper-cased", kMixed, 1, "set.next.tab", 2},
        TabCase{"the focused control is the only candidate", kMixed, 3, "SET.NEXT.TAB", 3},
        TabCase{"the only candidate, backwards", kMixed, 3, "SET.LAST.TAB", 3},
        TabCase{"from a TABLESS control to its form's next", kMixed, 4, "SET.NEXT.TAB", 5},
        TabCase{"TABLESS focus without other candidates clears the focus",
                {{"A", "[FORM=F]", false}, {"T", "[FORM=H]", true}},
                2,
                "SET.NEXT.TAB",
                0},
        TabCase{"no focus: the controls of no form, forwards",
                {{"A", "[FORM=F]", false}, {"N1", "", false}, {"N2", "", false}},
                0,
                "SET.NEXT.TAB",
                2},
        TabCase{"no focus: the controls of no form, backwards",
                {{"N1", "", false}, {"A", "[FORM=F]", false}, {"N2", "", false}},
                0,
                "SET.LAST.TAB",
                3},
        TabCase{"no focus and no control without a form", kMixed, 0, "SET.NEXT.TAB", 0},
        TabCase{"form bytes compare exactly",
                {{"A", "[FORM=F]", false}, {"B", "[FORM=f]", false}, {"C", "[FORM= F]", false}},
                1,
                "SET.NEXT.TAB",
                1},
        TabCase{"a single control: nothing happens", {{"A", "[FORM=F]", false}}, 1, "SET.NEXT.TAB", 1},
        TabCase{"a single control, no focus: nothing happens", {{"A", "", false}}, 0, "SET.LAST.TAB", 0}));

struct SetTabCase {
  const char* text;
  int16_t focusAfter;
};

std::ostream& operator<<(std::ostream& out, const SetTabCase& c) { return out << '"' << c.text << '"'; }

class SetTab : public ::testing::TestWithParam<SetTabCase> {};

// Focus starts on B (2) of A, B, C; C is TABLESS, which "SET.TAB" ignores.
TEST_P(SetTab, FocusesTheNamedControlOrClearsTheFocus) {
  FormsLibrary f(false);
  f.Ctrl("NEW", "[NAME=A]");
  f.Ctrl("NEW", "[NAME=B]");
  f.Ctrl("NEW", "[NAME=C] [TABLESS=1]");
  // Starting on 2 tells the outcomes apart: 2 is unchanged, 0 cleared, 1 or 3 moved.
  f.lib.focusIndex = 2;
  f.Ctrl("SET.TAB", GetParam().text);
  EXPECT_EQ(f.lib.focusIndex, GetParam().focusAfter);
}

// The name is matched without regard to case or outer blanks, so "a" finds A and " C " finds C.
// Blank text clears the focus, while an unknown name such as NONE leaves it on 2.
INSTANTIATE_TEST_SUITE_P(Cases, SetTab,
                         ::testing::Values(SetTabCase{"a", 1}, SetTabCase{" C ", 3}, SetTabCase{"", 0},
                                           SetTabCase{"   ", 0}, SetTabCase{"NONE", 2}));

constexpr int16_t kFocusColour = 4;

// Two controls of form F at (10, 10) and (60, 10); reads the top line of each outer ring.
struct FocusScreen {
  FocusScreen() {
    f.lib.focusColour = kFocusColour;
    f.Ctrl("NEW", "[NAME=A] [FORM=F] [X=10] [Y=10] [XLEN=40] [YLEN=20]");
    f.Ctrl("NEW", "[NAME=B] [FORM=F] [X=60] [Y=10] [XLEN=40] [YLEN=20]");
    f.Ctrl("SET", "A");
    f.Ctrl("SET", "B");
  }
  int16_t TopOfA() { return f.Pixel(20, 10); }
  int16_t TopOfB() { return f.Pixel(70, 10); }
  FormsLibrary f;
};

TEST(FocusDrawing, MovesTheFocusRectangle) {
  FocusScreen s;
  s.f.Ctrl("SET.TAB", "A");
  EXPECT_EQ(s.TopOfA(), kFocusColour);
  EXPECT_EQ(s.TopOfB(), s.f.lib.lightColour);
  s.f.Ctrl("SET.NEXT.TAB");
  EXPECT_EQ(s.TopOfA(), s.f.lib.lightColour);
  EXPECT_EQ(s.TopOfB(), kFocusColour);
  s.f.Ctrl("SET.TAB", "A");
  EXPECT_EQ(s.TopOfA(), kFocusColour);
  EXPECT_EQ(s.TopOfB(), s.f.lib.lightColour);
}

TEST(FocusDrawing, BlankSetTabClearsTheFocusWithoutRedrawing) {
  FocusScreen s;
  s.f.Ctrl("SET.TAB", "A");
  s.f.Ctrl("SET.TAB", " ");
  EXPECT_EQ(s.f.lib.focusIndex, 0);
  // The index is cleared, but A's ring keeps the focus colour because nothing repaints it.
  EXPECT_EQ(s.TopOfA(), kFocusColour);
}

TEST(FocusDrawing, LosingTheFocusToNoneRedrawsTheOldControlRaised) {
  FocusScreen s;
  // With B TABLESS and A moved to form G, form F has no tab stop left, so the later SET.NEXT.TAB
  // has to end with no focus.
  s.f.Ctrl("CHANGE", "[NAME=B] [TABLESS=1]");
  s.f.Ctrl("CHANGE", "[NAME=A] [FORM=G]");
  s.f.Ctrl("SET.TAB", "B");
  EXPECT_EQ(s.TopOfB(), kFocusColour);
  s.f.Ctrl("SET.NEXT.TAB");
  EXPECT_EQ(s.f.lib.focusIndex, 0);
  EXPECT_EQ(s.TopOfB(), s.f.lib.lightColour);
  EXPECT_EQ(s.TopOfA(), s.f.lib.lightColour);
}

TEST(FocusDrawing, KillOfTheFocusedControlClearsTheFocus) {
  FocusScreen s;
  s.f.Ctrl("SET.TAB", "A");
  s.f.Ctrl("KILL", "A");
  EXPECT_EQ(s.f.lib.focusIndex, 0);
  // After the first KILL, B sits in slot 1 and C is made in slot 2. Killing B brings C down to
  // slot 1, so a focus index left at 1 would point at C.
  s.f.Ctrl("SET.TAB", "B");
  s.f.Ctrl("NEW", "[NAME=C] [FORM=F]");
  s.f.Ctrl("KILL", "B");  // C moves into slot 1
  EXPECT_EQ(s.f.lib.focusIndex, 0);
  EXPECT_EQ(s.f.ControlName(1), "C       ");
}

}  // namespace
}  // namespace forms_tests
