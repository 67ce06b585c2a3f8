// Forms: the window, the saved background, the placing of their controls.

#include <gtest/gtest.h>

#include "library/forms/forms.h"
#include "library/text/text.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

// The form MAIN: (100, 50)-(299, 199), colours HC 11, LC 12, BC 13.
const std::string kMain =
    "[NAME=Main] [CAPTION=Title] [X=100] [Y=50] [XLEN=200] [YLEN=150] [HC=11] [LC=12] [BC=13]";
// Inclusive corners of `kMain`: X2 = 100 + 200 - 1 = 299 and Y2 = 50 + 150 - 1 = 199.
constexpr int kX1 = 100, kY1 = 50, kX2 = 299, kY2 = 199;

// Builds a picture file in memory: the signature, three 16-bit fields with the low byte first, and
// one byte per pixel, row by row. The colours run from `firstColour` in a cycle of 50, so with a
// width of 300 every row begins with `firstColour` again.
std::string QbpPicture(int width, int height, uint8_t firstColour) {
  std::string qbp = "QBP V1.0";
  for (int16_t field : {int16_t{8}, static_cast<int16_t>(width), static_cast<int16_t>(height)}) {
    qbp += static_cast<char>(field & 0xFF);
    qbp += static_cast<char>((field >> 8) & 0xFF);
  }
  for (int i = 0; i < width * height; ++i) qbp += static_cast<char>(firstColour + i % 50);
  return qbp;
}

TEST(FormCommand, NewTakesTheThemeColoursAndDrawsNothing) {
  FormsLibrary f;
  const std::vector<uint8_t> before = f.Screen();
  f.Form("NEW", "[NAME=PLAIN]");
  ASSERT_EQ(f.lib.FormCount(), 1);
  EXPECT_EQ(f.lib.Forms[1].HC, f.lib.lightColour);
  EXPECT_EQ(f.lib.Forms[1].LC, f.lib.shadowColour);
  EXPECT_EQ(f.lib.Forms[1].BC, f.lib.faceColour);
  EXPECT_EQ(f.Screen(), before);
}

TEST(FormCommand, SetDrawsTheWindowFrameAndTitleBar) {
  FormsLibrary f;
  f.Fill(0, 0, 639, 479, 3);
  f.Form("NEW", kMain);
  f.Form("SET", " main ");
  struct Probe {
    const char* where;
    int x, y;
    int16_t colour;
  };
  const int16_t caption = f.lib.captionColour;
  // The screen was filled with 3, so a probe shows whether the window painted there. HC takes the
  // top and left lines and also wins the two corners it shares with LC, which takes the right and
  // bottom. The frame is two such rings, and the body in BC starts 2 pixels in.
  for (const Probe& p : std::vector<Probe>{{"outer top", 150, kY1, 11},
                                           {"outer left", kX1, 100, 11},
                                           {"outer bottom-left corner", kX1, kY2, 11},
                                           {"outer right", kX2, 100, 12},
                                           {"outer top-right corner", kX2, kY1, 11},
                                           {"outer bottom", 150, kY2, 12},
                                           {"inner top", 150, kY1 + 1, 11},
                                           {"inner left", kX1 + 1, 100, 11},
                                           {"inner right", kX2 - 1, 100, 12},
                                           {"inner bottom", 150, kY2 - 1, 12},
                                           {"title bar top-left", kX1 + 3, kY1 + 3, caption},
                                           {"title bar bottom-right", kX2 - 3, kY1 + 20, caption},
                                           {"body beside the title bar", kX1 + 2, kY1 + 10, 13},
                                           {"body under the title bar", 200, kY1 + 21, 13},
                                           {"body", kX2 - 2, kY2 - 2, 13},
                                           {"outside", kX2 + 1, kY2 + 1, 3}}) {
    EXPECT_EQ(f.Pixel(p.x, p.y), p.colour) << p.where;
  }
  // The title in the theme's light colour, left-aligned at (108, 55).
  int ink = 0;
  for (int y = kY1 + 3; y <= kY1 + 20; ++y)
    for (int x = kX1 + 3; x <= kX2 - 3; ++x) {
      // Light pixels in the title bar are taken as letters. Five characters of 8 by 16 pixels
      // starting at (108, 55) end at x 147 and y 70, and ink outside that box fails.
      if (f.Pixel(x, y) != f.lib.lightColour) continue;
      ++ink;
      EXPECT_TRUE(x >= kX1 + 8 && x < kX1 + 8 + 5 * 8 && y >= kY1 + 5 && y < kY1 + 5 + 16) << x << "," << y;
    }
  // Without this the loop would also pass if no title had been drawn.
  EXPECT_GT(ink, 10);
  EXPECT_EQ(f.lib.Forms[1].ENABLED, 1);
  // The first SET saves what lies under the window to a file named after the form. BACKFILE holds
  // that name in upper case, padded with blanks to 8.
  EXPECT_EQ(std::string(f.lib.Forms[1].BACKFILE, 8), "MAIN    ");
  EXPECT_TRUE(f.test.drive.Exists("MAIN.qbp"));
}

TEST(FormCommand, SetTwiceThenKillRestoresTheFirstBackground) {
  FormsLibrary f;
  f.PaintPattern();
  const std::vector<uint8_t> original = f.Screen();
  f.Form("NEW", kMain);
  f.Form("SET", "MAIN");
  f.Fill(0, 0, 639, 479, 5);  // something else covers everything
  f.Form("SET", "MAIN");      // redrawn; the background is not saved again
  f.Form("KILL", "MAIN");
  EXPECT_EQ(f.lib.FormCount(), 0);
  // `Screen` gives one byte per pixel with 640 to a row, hence y * 640 + x. These pixels are from
  // before the first SET; finding 5 instead would show that the second SET had saved again.
  std::vector<int16_t> expected;
  for (int y = kY1; y <= kY2; ++y)
    for (int x = kX1; x <= kX2; ++x) expected.push_back(original[static_cast<size_t>(y) * 640 + x]);
  EXPECT_EQ(f.Pixels(kX1, kY1, kX2, kY2), expected);
  EXPECT_EQ(f.Pixel(kX1 - 1, kY1), 5);  // outside the form nothing was restored
}

TEST(FormCommand, KillAfterMovingDrawsTheOldBackgroundAtTheNewPlace) {
  FormsLibrary f;
  f.PaintPattern();
  const std::vector<int16_t> under = f.Pixels(kX1, kY1, kX2, kY2);
  f.Form("NEW", kMain);
  f.Form("SET", "MAIN");
  f.Form("CHANGE", "[NAME=main] [X=300] [Y=250]");
  EXPECT_EQ(std::string(f.lib.Forms[1].BACKFILE, 8), "MAIN    ");  // CHANGE keeps the saved background
  // KILL draws the saved 200 by 150 block at the form's present X and Y, so it lands on (300,
  // 250)-(499, 399), not where it was taken.
  f.Form("KILL", "MAIN");
  EXPECT_EQ(f.Pixels(300, 250, 499, 399), under);
  EXPECT_EQ(f.Pixel(150, kY1), 11);  // the old place keeps the drawn window
}

TEST(FormCommand, KillOfAFormNeverShownDrawsNothing) {
  FormsLibrary f;
  f.PaintPattern();
  const std::vector<uint8_t> before = f.Screen();
  f.Form("NEW", kMain);
  f.Form("KILL", "MAIN");
  EXPECT_EQ(f.lib.FormCount(), 0);
  EXPECT_EQ(f.Screen(), before);
}

TEST(FormCommand, AFormMadeAgainUnderTheSameNameSavesANewBackground) {
  FormsLibrary f;
  f.Fill(0, 0, 639, 479, 3);
  f.Form("NEW", kMain);
  f.Form("SET", "MAIN");
  f.Form("KILL", "MAIN");
  // The new colour tells the two saves apart: 3 after the last KILL would mean that the first
  // background was used again.
  f.Fill(0, 0, 639, 479, 6);
  f.Form("NEW", kMain);
  f.Form("SET", "MAIN");
  f.Form("KILL", "MAIN");
  EXPECT_EQ(f.Pixel(150, kY1), 6);
  EXPECT_EQ(f.Pixel(200, 150), 6);
}

TEST(FormCommand, DuplicateNamesReachTheLowerIndex) {
  FormsLibrary f;
  f.Form("NEW", kMain);
  f.Form("NEW", "[NAME=MAIN] [X=400] [Y=300] [XLEN=50] [YLEN=50] [HC=9]");
  f.Form("CHANGE", "[NAME=MAIN] [CAPTION=Changed]");
  EXPECT_EQ(std::string(f.lib.Forms[1].CAPTION, 7), "Changed");
  EXPECT_NE(std::string(f.lib.Forms[2].CAPTION, 7), "Changed");
  f.Form("SET", "MAIN");
  EXPECT_EQ(f.Pixel(150, kY1), 11);
  // (420, 300) is on the second form's top line, which would be 9 if SET had drawn that form too.
  EXPECT_NE(f.Pixel(420, 300), 9);
  f.Form("KILL", "MAIN");
  ASSERT_EQ(f.lib.FormCount(), 1);
  // Killing the first form moves the second one down to index 1.
  EXPECT_EQ(f.lib.Forms[1].X, 400);
}

TEST(FormCommand, SetPlacesAndDrawsOnlyItsOwnControls) {
  FormsLibrary f;
  f.Form("NEW", kMain);
  f.Ctrl("NEW", "[NAME=OK] [FORM= main ] [X=10] [Y=20] [XLEN=40] [YLEN=20] [BC=14]");
  // RELX and RELY get values here so that an unwanted placing would show.
  f.Ctrl("NEW", "[NAME=ELSE] [FORM=OTHER] [X=10] [Y=60] [XLEN=40] [YLEN=20] [BC=14] [RELX=5] [RELY=6]");
  f.Ctrl("NEW", "[NAME=LOOSE] [X=10] [Y=60] [XLEN=40] [YLEN=20]");
  f.Form("SET", "MAIN");
  // SET places the form's controls relative to its body: 2 right of the form's left edge and 23
  // below its top, so 102 and 73. OK's own X and Y count from there.
  EXPECT_EQ(f.Control(1).RELX, kX1 + 2);
  EXPECT_EQ(f.Control(1).RELY, kY1 + 23);
  EXPECT_EQ(f.Control(1).ENABLED, 1);
  EXPECT_EQ(f.Pixel(kX1 + 2 + 10 + 5, kY1 + 23 + 20 + 5), 14);  // the face of OK
  EXPECT_EQ(f.Control(2).RELX, 5);
  EXPECT_EQ(f.Control(2).ENABLED, 0);
  EXPECT_EQ(f.Control(3).RELX, 0);
  EXPECT_EQ(f.Control(3).ENABLED, 0);
}

TEST(FormCommand, PictureIsShownOnlyForPicyesOne) {
  for (int16_t picyes : {1, 2}) {
    SCOPED_TRACE("PICYES " + std::to_string(picyes));
    FormsLibrary f;
    f.test.drive.WriteFile("back.qbp", QbpPicture(300, 10, 100));  // wider than the form
    f.Form("NEW", kMain + " [PICNAME=back.qbp] [PICYES=" + std::to_string(picyes) + "]");
    f.Form("SET", "MAIN");
    if (picyes == 1) {
      EXPECT_EQ(f.Pixel(kX1 + 2, kY1 + 23), 100);
      EXPECT_EQ(f.Pixel(kX1 + 3, kY1 + 23), 101);
      // The picture starts at x 102, so at 297 it is 195 pixels in, and 195 % 50 = 45 gives colour
      // 145. The next column, 298, belongs to the frame.
      EXPECT_EQ(f.Pixel(kX2 - 2, kY1 + 23), 100 + (kX2 - 2 - kX1 - 2) % 50);
      EXPECT_EQ(f.Pixel(kX2 - 1, kY1 + 23), 12);  // clipped: the frame stays
      EXPECT_EQ(f.Pixel(kX2 + 1, kY1 + 23), 0);
    } else {
      EXPECT_EQ(f.Pixel(kX1 + 2, kY1 + 23), 13);
    }
    // The clip window in force before is back.
    EXPECT_EQ(f.lib.gs.clipLeft, 0);
    EXPECT_EQ(f.lib.gs.clipRight, 639);
    EXPECT_EQ(f.lib.gs.clipBottom, 479);
  }
}

TEST(FormCommand, EventAndPositionArgumentsAreNotUsed) {
  FormsLibrary f;
  std::string text = "[NAME=F]";
  int16_t event = 7, x = 8, y = 9;
  // Called directly because the fixture's `Form` passes its own zeros and drops them.
  rarido::FormCommand(f.lib, "new", text, event, x, y);
  EXPECT_EQ(f.lib.FormCount(), 1);
  EXPECT_EQ(event, 7);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 9);
  // The text still asks for a new form, so a count of 2 would mean that the word had been
  // accepted.
  rarido::FormCommand(f.lib, "NEW ", text, event, x, y);  // not trimmed
  EXPECT_EQ(f.lib.FormCount(), 1);
}

}  // namespace
}  // namespace forms_tests
