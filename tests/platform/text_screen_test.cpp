/*
 * Checks how text printed on the emulated machine reaches the screen. Each test builds its own
 * TestMachine, prints through its TextScreen and reads the result back from the cells in memory,
 * from the row text and cursor, or from a mirror callback. Print ends the line and PrintInline
 * leaves the cursor after the text, so the order of the calls decides where things land. The last
 * two tests switch to a graphics mode through interrupt 10h, behind the back of the TextScreen,
 * which has to follow.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

using testing_support::TestMachine;

// Start of the text cells. Row r, column c has its character at kTextBase + 2 * (80 * r + c) and
// its attribute in the next byte.
constexpr uint32_t kTextBase = 0xB8000;

TEST(TextScreen, PrintWritesCharacterAndAttributeCellsAtB800) {
  TestMachine test;
  TextScreen& text = test.machine->text();
  text.Clear();
  text.SetColour(15);
  text.PrintInline("Welcome to Tarn 2.0 ");
  text.SetColour(2);
  text.Print(" 3 ");
  Memory& memory = test.machine->memory();
  EXPECT_EQ(memory.Read8(kTextBase), 'W');
  EXPECT_EQ(memory.Read8(kTextBase + 1), 15);
  // The first text is 20 characters long, so the second begins at column 20 with a space and its
  // digit is in column 21.
  EXPECT_EQ(memory.Read8(kTextBase + 2 * 21), '3');
  EXPECT_EQ(memory.Read8(kTextBase + 2 * 21 + 1), 2);
  // RowText drops the blanks at the end of the row but keeps the two in the middle.
  EXPECT_EQ(text.RowText(0), "Welcome to Tarn 2.0  3");
  EXPECT_EQ(text.CursorRow(), 1);
  EXPECT_EQ(text.CursorColumn(), 0);
}

TEST(TextScreen, ClearBlanksInTheCurrentColourAndHomesTheCursor) {
  TestMachine test;
  TextScreen& text = test.machine->text();
  text.Print("something");
  text.SetColour(4);
  text.Clear();
  // The first cell, the last cell and one in the middle stand for the whole screen.
  for (const auto& [row, column] : {std::pair{0, 0}, std::pair{24, 79}, std::pair{12, 40}}) {
    SCOPED_TRACE(::testing::Message() << row << "," << column);
    EXPECT_EQ(text.Cell(row, column), (TextCell{' ', 4}));
  }
  EXPECT_EQ(text.CursorRow(), 0);
  EXPECT_EQ(text.CursorColumn(), 0);
}

TEST(TextScreen, ColoursAreTheSixteenTextColours) {
  TestMachine test;
  TextScreen& text = test.machine->text();
  for (int colour = 0; colour < 16; ++colour) {
    text.SetColour(static_cast<uint8_t>(colour));
    text.PrintInline("x");
    // Each pass prints one character without a line break, so the column equals the colour number.
    EXPECT_EQ(text.Cell(0, colour).attribute, colour);
  }
  text.SetColour(0x1F);
  EXPECT_EQ(text.Colour(), 15) << "background bits are not text colours";
}

TEST(TextScreen, ScrollingAtTheBottom) {
  struct Case {
    const char* name;
    int lines;           // printed with a line break each: "line 0", "line 1", ...
    const char* top;     // row 0 afterwards
    const char* bottom;  // row 24 afterwards
    int cursorRow;
  };
  const Case cases[] = {
      {"screen not full", 24, "line 0", "", 24},
      {"exactly full scrolls once for the final line break", 25, "line 1", "", 24},
      {"three more", 28, "line 4", "", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine test;
    TextScreen& text = test.machine->text();
    text.Clear();
    for (int i = 0; i < c.lines; ++i) text.Print("line " + std::to_string(i));
    EXPECT_EQ(text.RowText(0), c.top);
    EXPECT_EQ(text.RowText(24), c.bottom);
    // The last line is always in row 23, because its own line break leaves the bottom row empty.
    EXPECT_EQ(text.RowText(23), "line " + std::to_string(c.lines - 1));
    EXPECT_EQ(text.CursorRow(), c.cursorRow);
  }
}

TEST(TextScreen, TheNewBottomRowIsBlankInTheCurrentColour) {
  TestMachine test;
  TextScreen& text = test.machine->text();
  text.Clear();
  text.Locate(24, 0);
  text.SetColour(2);
  text.PrintInline("bottom");
  text.SetColour(5);
  // An empty Print is only a line break. On the bottom row it scrolls, and the new row takes
  // colour 5 while the row moved up keeps its 2.
  text.Print("");
  EXPECT_EQ(text.RowText(23), "bottom");
  EXPECT_EQ(text.Cell(23, 0).attribute, 2);
  EXPECT_EQ(text.Cell(24, 10), (TextCell{' ', 5}));
}

TEST(TextScreen, LongTextWrapsAtTheEightiethColumn) {
  TestMachine test;
  TextScreen& text = test.machine->text();
  text.Clear();
  text.PrintInline(std::string(79, 'a'));
  EXPECT_EQ(text.CursorColumn(), 79);
  // Column 79 is still free, so b goes there and only c moves on to the next row.
  text.PrintInline("bc");
  EXPECT_EQ(text.Cell(0, 79).character, 'b');
  EXPECT_EQ(text.RowText(1), "c");
  EXPECT_EQ(text.CursorRow(), 1);
  EXPECT_EQ(text.CursorColumn(), 1);
}

TEST(TextScreen, LocateIsZeroBasedAndClamped) {
  TestMachine test;
  TextScreen& text = test.machine->text();
  text.Clear();
  text.Locate(3, 10);
  text.PrintInline("here");
  EXPECT_EQ(text.Cell(3, 10).character, 'h');
  // Row and column are limited separately: 99 becomes 24 and -4 becomes 0.
  text.Locate(99, -4);
  EXPECT_EQ(text.CursorRow(), 24);
  EXPECT_EQ(text.CursorColumn(), 0);
}

TEST(TextScreen, TheMirrorGetsEachPrintWithColourAndLineBreak) {
  TestMachine test;
  TextScreen& text = test.machine->text();
  struct Seen {
    std::string text;
    uint8_t colour;
    bool lineBreak;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  // The mirror is called once per print, with the whole text and the colour at that moment. An
  // empty Print is reported too, since its line break counts.
  text.SetMirror([&](const std::string& t, uint8_t colour, bool lineBreak) {
    seen.push_back({t, colour, lineBreak});
  });
  text.SetColour(15);
  text.PrintInline("Text boot sequence started at ");
  text.Print("09:00:00");
  text.SetColour(2);
  text.Print("");
  EXPECT_EQ(seen, (std::vector<Seen>{
                      {"Text boot sequence started at ", 15, false}, {"09:00:00", 15, true}, {"", 2, true}}));
}

TEST(TextScreen, InAGraphicsModePrintingDrawsThroughTheVideoCard) {
  TestMachine test;
  Machine& machine = *test.machine;
  RegisterBlock regs;
  regs.ax = 0x0012;  // 640 x 480, 16 colours
  // With AH = 0, interrupt 10h sets the mode given in AL.
  machine.CallInterrupt(0x10, regs);
  ASSERT_FALSE(machine.video().IsTextMode());
  TextScreen& text = machine.text();
  EXPECT_EQ(text.Rows(), machine.video().TextRows());
  text.SetColour(4);
  text.Print("Keine VESA-Karte endeckt!");
  // The row text has to be available in a graphics mode too, where it cannot come from the cells
  // at B8000h.
  EXPECT_EQ(text.RowText(0), "Keine VESA-Karte endeckt!");
  // Some pixel of the first character cell is now red (4).
  bool drawn = false;
  // The 8 x 16 pixels of the first cell are searched only until one has the text colour, so the
  // test does not depend on the shape of the letter.
  for (int y = 0; y < 16 && !drawn; ++y)
    for (int x = 0; x < 8 && !drawn; ++x) drawn = machine.video().Primitives().Point(x, y) == 4;
  EXPECT_TRUE(drawn);
  EXPECT_EQ(machine.memory().Read8(kTextBase), ' ') << "the text-mode cells are not touched";
}

TEST(TextScreen, AModeSetHomesTheCursor) {
  TestMachine test;
  Machine& machine = *test.machine;
  // Two prints leave the cursor in row 2, so finding it in row 0 later shows that the mode set
  // moved it.
  machine.text().Print("one");
  machine.text().Print("two");
  RegisterBlock regs;
  regs.ax = 0x0012;
  machine.CallInterrupt(0x10, regs);
  machine.text().PrintInline("x");
  EXPECT_EQ(machine.text().CursorRow(), 0);
  EXPECT_EQ(machine.text().CursorColumn(), 1);
}

}  // namespace
}  // namespace rarido::platform
