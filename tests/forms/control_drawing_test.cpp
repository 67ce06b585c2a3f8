// Drawing controls: face, caption, picture, the two bevel rings and the
// focus rectangle.

#include <gtest/gtest.h>

#include "library/device/device.h"
#include "library/forms/forms.h"
#include "library/text/text.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

// The colours all differ from one another and from the background, so the value of a single pixel
// tells which part of the control was drawn there.
constexpr int16_t kHC = 11, kLC = 12, kBC = 13, kTC = 14, kBackground = 3;

// A 40 x 20 control at (100, 50) after RELX/RELY (X 90 + RELX 10, Y 45 + RELY 5).
const std::string kButton =
    "[NAME=B] [X=90] [Y=45] [RELX=10] [RELY=5] [XLEN=40] [YLEN=20] [HC=11] [LC=12] [BC=13] [TC=14]";
// Both ends are inclusive: 40 pixels from 100 on end at 100 + 40 - 1 = 139, and 20 rows from 50 on
// end at 69.
constexpr int kX1 = 100, kY1 = 50, kX2 = 139, kY2 = 69;

// The outer ring lies on the control's edge, the inner ring one pixel further in.
struct RingColours {
  int16_t outerTop, outerLeft, outerBottom, outerRight;
  int16_t innerTop, innerLeft, innerBottom, innerRight;
};

// Samples each side five pixels from its top or left end, clear of the corners where two sides
// meet. The inner bottom, for example, is read at (105, 68). The values fill the struct by
// position, so their order must stay that of its fields.
RingColours ReadRings(FormsLibrary& f) {
  return {f.Pixel(kX1 + 5, kY1),     f.Pixel(kX1, kY1 + 5),     f.Pixel(kX1 + 5, kY2),
          f.Pixel(kX2, kY1 + 5),     f.Pixel(kX1 + 5, kY1 + 1), f.Pixel(kX1 + 1, kY1 + 5),
          f.Pixel(kX1 + 5, kY2 - 1), f.Pixel(kX2 - 1, kY1 + 5)};
}

struct ValueCase {
  int16_t value;
  int16_t a, b;  // top-left and bottom-right colours
};

// GoogleTest prints the parameter of a failing case through this operator; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const ValueCase& c) { return out << "VALUE " << c.value; }

class BevelByValue : public ::testing::TestWithParam<ValueCase> {};

// The screen is filled before the control is drawn, so the pixels just outside it have a known
// colour. NEW only defines the control, SET draws it, and the lower-case "b" must still find the
// control named B.
TEST_P(BevelByValue, RingColoursFollowTheValue) {
  const ValueCase& c = GetParam();
  FormsLibrary f;
  f.Fill(0, 0, 639, 479, kBackground);
  f.Ctrl("NEW", kButton + " [VALUE=" + std::to_string(c.value) + "]");
  f.Ctrl("SET", "b");
  const RingColours rings = ReadRings(f);
  EXPECT_EQ(rings.outerTop, c.a);
  EXPECT_EQ(rings.outerLeft, c.a);
  EXPECT_EQ(rings.outerBottom, c.b);
  EXPECT_EQ(rings.outerRight, c.b);
  EXPECT_EQ(rings.innerTop, c.a);
  EXPECT_EQ(rings.innerLeft, c.a);
  EXPECT_EQ(rings.innerBottom, c.b);
  EXPECT_EQ(rings.innerRight, c.b);
  // The corners: top-left belongs to the top line, bottom-left to the left
  // line, top-right to the top line.
  EXPECT_EQ(f.Pixel(kX1, kY2), c.a);
  EXPECT_EQ(f.Pixel(kX2, kY1), c.a);
  EXPECT_EQ(f.Pixel(kX2, kY2), c.b);
  // The face and the pixels just outside.
  EXPECT_EQ(f.Pixel(kX1 + 2, kY1 + 2), kBC);
  // The two rings take two pixels on each side, which leaves the face (102, 52) to (137, 67).
  EXPECT_EQ(f.Pixel(kX2 - 2, kY2 - 2), kBC);
  EXPECT_EQ(f.Pixel(kX1 - 1, kY1), kBackground);
  EXPECT_EQ(f.Pixel(kX2 + 1, kY2 + 1), kBackground);
}

// Value 0 puts HC at the top left and LC at the bottom right, and 1 swaps them. 2 and -1 stand for
// values outside that pair, on either side of it: both colours are then 0.
INSTANTIATE_TEST_SUITE_P(Cases, BevelByValue,
                         ::testing::Values(ValueCase{0, kHC, kLC}, ValueCase{1, kLC, kHC}, ValueCase{2, 0, 0},
                                           ValueCase{-1, 0, 0}));

TEST(ControlDrawing, SetEnablesTheControl) {
  FormsLibrary f;
  f.Ctrl("NEW", kButton + " [ENABLED=0]");
  EXPECT_EQ(f.Control(1).ENABLED, 0);
  // The blanks around the name must not keep the control from being found.
  f.Ctrl("SET", " B ");
  EXPECT_EQ(f.Control(1).ENABLED, 1);
}

TEST(ControlDrawing, CaptionIsCentredInTheTextColourWithoutBackground) {
  FormsLibrary f;
  f.Ctrl("NEW", kButton + " [CAPTION=  OK  ]");
  f.Ctrl("SET", "B");
  // tx = 100 - (2 * 8) / 2 + 40 / 2 = 112, ty = 50 - 16 / 2 + 20 / 2 = 52; drawn at (113, 53).
  int inkInside = 0, inkOutside = 0;
  for (int y = kY1; y <= kY2; ++y) {
    for (int x = kX1; x <= kX2; ++x) {
      const int16_t pixel = f.Pixel(x, y);
      const bool inCells = x >= 113 && x <= 128 && y >= 53 && y <= 67;  // row 68 is the inner ring
      // Nothing else in the control uses the text colour, so each such pixel is caption ink.
      if (pixel == kTC) ++(inCells ? inkInside : inkOutside);
      if (inCells && pixel != kTC) {
        EXPECT_EQ(pixel, kBC) << x << "," << y;  // the text background is not drawn
      }
    }
  }
  EXPECT_GT(inkInside, 10);
  EXPECT_EQ(inkOutside, 0);
}

TEST(ControlDrawing, TextColoursAndClipFieldsAreKept) {
  FormsLibrary f;
  // Drawing the caption needs its own colours and clip window. The values set here differ from
  // those, so state that SET failed to put back would show.
  rarido::SetTextColours(f.lib, 5, 6, 1);
  rarido::SetClipWindow(f.lib, 1, 2, 600, 400);
  f.Ctrl("NEW", kButton + " [CAPTION=Text]");
  f.Ctrl("SET", "B");
  EXPECT_EQ(f.lib.gs.textColour, 5);
  EXPECT_EQ(f.lib.gs.textBackground, 6);
  EXPECT_EQ(f.lib.gs.textOpaque, 1);
  EXPECT_EQ(f.lib.gs.clipLeft, 1);
  EXPECT_EQ(f.lib.gs.clipTop, 2);
  EXPECT_EQ(f.lib.gs.clipRight, 600);
  EXPECT_EQ(f.lib.gs.clipBottom, 400);
}

TEST(ControlDrawing, LongCaptionIsClippedToTheControlInDriverModes) {
  FormsLibrary f;
  f.Fill(0, 0, 639, 479, kBackground);
  f.Ctrl("NEW", kButton + " [CAPTION=WWWWWWWWWWWWWWWWWWWW]");
  f.Ctrl("SET", "B");
  // The text runs from x = 100 - 80 + 20 + 1 = 41 on; the clip window is (100, 50)-(137, 67).
  for (int y = kY1; y <= kY2 + 10; ++y) {
    // Twenty characters of 8 pixels would reach from 41 to 200 unclipped, so these two ranges
    // cover the overhang on both sides.
    for (int x = 30; x < kX1; ++x) ASSERT_EQ(f.Pixel(x, y), kBackground) << x << "," << y;
    for (int x = kX2 + 1; x < 220; ++x) ASSERT_EQ(f.Pixel(x, y), kBackground) << x << "," << y;
  }
  // Without ink on the face, a caption that was never drawn would pass the checks above.
  int ink = 0;
  for (int x = kX1 + 2; x <= kX2 - 2; ++x)
    for (int y = kY1 + 2; y <= kY2 - 2; ++y) ink += f.Pixel(x, y) == kTC;
  EXPECT_GT(ink, 0);
}

// In the 16-colour modes the caption is not clipped to the control.
TEST(ControlDrawing, LongCaptionRunsOverTheSidesInStandardModes) {
  FormsLibrary f(false);
  rarido::SetGraphicsMode(f.lib, 18);
  f.Fill(0, 0, 639, 479, kBackground);
  f.Ctrl("NEW", kButton + " [CAPTION=WWWWWWWWWWWWWWWWWWWW]");
  f.Ctrl("SET", "B");
  int inkLeft = 0, inkRight = 0;
  for (int y = kY1; y <= kY2; ++y) {
    // The same 160 pixels of text as in the clipped case: columns 41 to 99 fall left of the
    // control and 140 to 200 right of it.
    for (int x = 41; x < kX1; ++x) inkLeft += f.Pixel(x, y) == kTC;
    for (int x = kX2 + 1; x < 201; ++x) inkRight += f.Pixel(x, y) == kTC;
  }
  EXPECT_GT(inkLeft, 0);
  EXPECT_GT(inkRight, 0);
  // The right clip edge is still the last screen column, not the control's.
  EXPECT_EQ(f.lib.gs.clipRight, 639);
}

TEST(ControlDrawing, PictureIsDrawnOnTheFace) {
  FormsLibrary f;
  // A QBP picture of 3 x 2 pixels, depth 8.
  std::string qbp = "QBP V1.0";
  // Each field is two bytes, low byte first, so 8 becomes 08 00. The braced list keeps the zero
  // bytes, where a C string would end at the first one.
  for (int16_t field : {8, 3, 2})
    qbp += std::string{static_cast<char>(field & 0xFF), static_cast<char>(field >> 8)};
  qbp += std::string{21, 22, 23, 24, 25, 26};
  f.test.drive.WriteFile("pic.qbp", qbp);
  f.Ctrl("NEW", kButton + " [PICYES=1] [PICNAME= pic.qbp ] [CAPTION=NOTSHOWN]");
  f.Ctrl("SET", "B");
  // The picture starts at the face's top-left corner, just inside the rings, and its bytes run row
  // by row: 21, 22, 23 above 24, 25, 26.
  EXPECT_EQ(f.Pixels(kX1 + 2, kY1 + 2, kX1 + 4, kY1 + 3), (std::vector<int16_t>{21, 22, 23, 24, 25, 26}));
  EXPECT_EQ(f.Pixel(kX1 + 5, kY1 + 2), kBC);
  EXPECT_EQ(f.Control(1).ENABLED, 1);
  for (int x = kX1 + 2; x <= kX2 - 2; ++x)
    for (int y = kY1 + 2; y <= kY2 - 2; ++y) ASSERT_NE(f.Pixel(x, y), kTC);
}

TEST(ControlDrawing, FocusedControlShowsTheFocusRectangleAndKeepsItsInnerBevel) {
  FormsLibrary f;
  f.lib.focusColour = 4;
  f.Ctrl("NEW", kButton);
  f.Ctrl("SET.TAB", "B");
  const RingColours rings = ReadRings(f);
  EXPECT_EQ(rings.outerTop, 4);
  EXPECT_EQ(rings.outerBottom, 4);
  EXPECT_EQ(rings.outerRight, 4);
  // A plain SET redraws the control but must not take the focus from it, so the outer ring stays
  // in the focus colour while the inner one shows the bevel for value 0.
  f.Ctrl("SET", "B");
  EXPECT_EQ(ReadRings(f).outerLeft, 4);
  EXPECT_EQ(ReadRings(f).innerTop, kHC);
  EXPECT_EQ(ReadRings(f).innerBottom, kLC);
}

TEST(ControlDrawing, SetOnAndOffMoveOnlyEnabledControlsAndLeaveTheFace) {
  FormsLibrary f;
  f.Ctrl("NEW", kButton);
  f.Ctrl("SET.ON", "B");  // not enabled yet
  EXPECT_EQ(f.Control(1).VALUE, 0);
  f.Ctrl("SET", "B");
  // Colour 9 belongs to no part of the control, so it survives only if SET.ON redraws the rings
  // and not the face.
  f.Fill(kX1 + 2, kY1 + 2, kX2 - 2, kY2 - 2, 9);  // mark the face
  f.Ctrl("SET.ON", "b");
  EXPECT_EQ(f.Control(1).VALUE, 1);
  EXPECT_EQ(ReadRings(f).outerTop, kLC);
  EXPECT_EQ(ReadRings(f).innerRight, kHC);
  EXPECT_EQ(f.Pixel(kX1 + 10, kY1 + 10), 9);
  f.Ctrl("SET.OFF", "B");
  EXPECT_EQ(f.Control(1).VALUE, 0);
  EXPECT_EQ(ReadRings(f).outerTop, kHC);
}

TEST(ControlDrawing, KillLeavesTheScreenAlone) {
  FormsLibrary f;
  f.Ctrl("NEW", kButton);
  f.Ctrl("SET", "B");
  // Taken after SET, so the drawn control is in the copy and must still be there once KILL has
  // removed it from the list.
  const std::vector<uint8_t> before = f.Screen();
  f.Ctrl("KILL", "B");
  EXPECT_EQ(f.lib.ControlCount(), 0);
  EXPECT_EQ(f.Screen(), before);
}

TEST(ControlDrawing, CursorIsHiddenWhileDrawingAndShownAgain) {
  FormsLibrary f;
  f.Fill(0, 0, 639, 479, kBackground);
  // The cursor has to be on the screen before SET draws beneath it; otherwise there would be no
  // stale background to catch.
  f.MoveMouse(105, 55);  // over the control
  f.CursorOn();
  f.Ctrl("NEW", kButton);
  f.Ctrl("SET", "B");
  EXPECT_EQ(f.lib.cursorVisible, 1);
  // The background saved under the cursor is the drawn control, not the old screen.
  int16_t a = 0, b = 0, c = 0;
  rarido::MouseCommand(f.lib, "OFF", a, b, c);
  EXPECT_EQ(f.Pixel(105, 55), kBC);
  EXPECT_EQ(f.Pixel(105, kY1), kHC);
}

TEST(ControlDrawing, UnknownCommandsAndNamesDoNothing) {
  FormsLibrary f;
  f.Ctrl("NEW", kButton);
  // The control is defined but not yet drawn here, so a command that wrongly reached it would
  // change the screen.
  const std::vector<uint8_t> before = f.Screen();
  f.Ctrl("SET", "NONE");
  f.Ctrl("DRAW", "B");
  f.Ctrl(" SET", "B");  // command words are not trimmed
  EXPECT_EQ(f.Screen(), before);
  EXPECT_EQ(f.Control(1).ENABLED, 0);
  f.Ctrl("set", "B");  // but upper-cased
  EXPECT_EQ(f.Control(1).ENABLED, 1);
}

}  // namespace
}  // namespace forms_tests
