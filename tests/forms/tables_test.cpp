// The control and form tables, names and control files.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "library/forms/forms.h"
#include "platform/program_end.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

// Checks the control and form tables through the same commands a program uses, and control files
// through their raw bytes. Records are compared as byte strings, so fields that no check names,
// and unused ones, count too. Slot 0 of the control table is a dummy, which makes 0 the answer for
// "not found" and for "no focus". Saving copies a record of 100 bytes to a file, and loading
// appends such a record as a new control, so most file checks compare file content with table
// content directly.
std::string RecordBytes(const rarido::ControlRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

TEST(ControlTable, StartsWithTheDummySlotOnly) {
  FormsLibrary f(false);
  EXPECT_EQ(f.lib.ControlCount(), 0);
  EXPECT_EQ(f.lib.FormCount(), 0);
  // Slot 0 exists although the count is 0. The comparison also fixes the size of a record at 100
  // bytes.
  EXPECT_EQ(RecordBytes(f.Control(0)), std::string(100, '\0'));
}

TEST(ControlTable, NewControlIsZeroApartFromItsColoursAndTags) {
  FormsLibrary f;
  f.Ctrl("NEW", "[NAME=OK]");
  ASSERT_EQ(f.lib.ControlCount(), 1);
  const rarido::ControlRecord& c = f.Control(1);
  EXPECT_EQ(c.HC, f.lib.lightColour);
  EXPECT_EQ(c.LC, f.lib.shadowColour);
  EXPECT_EQ(c.BC, f.lib.faceColour);
  EXPECT_EQ(c.TC, f.lib.controlTextColour);
  EXPECT_EQ(std::string(c.NAME, 8), "OK      ");
  // Never-stored text fields hold NUL bytes, not blanks.
  EXPECT_EQ(std::string(c.CAPTION, 20), std::string(20, '\0'));
  EXPECT_EQ(std::string(c.FORM, 8), std::string(8, '\0'));
  EXPECT_EQ(c.VALUE, 0);
  EXPECT_EQ(c.ENABLED, 0);
  EXPECT_EQ(c.RELX, 0);
}

TEST(ControlTable, RemovingControlTwoOfFiveMovesTheLastIntoItsSlot) {
  FormsLibrary f(false);
  for (const char* name : {"C1", "C2", "C3", "C4", "C5"}) f.Ctrl("NEW", std::string("[NAME=") + name + "]");
  // The gap is filled with the last record and the rest stay where they are, so the order of the
  // table is not kept. With five controls only the indices 2 and 5 change their meaning. The name
  // is given in lower case and still matches.
  f.Ctrl("KILL", "c2");
  ASSERT_EQ(f.lib.ControlCount(), 4);
  EXPECT_EQ(f.ControlName(1), "C1      ");
  EXPECT_EQ(f.ControlName(2), "C5      ");
  EXPECT_EQ(f.ControlName(3), "C3      ");
  EXPECT_EQ(f.ControlName(4), "C4      ");
  f.Ctrl("KILL", "C4");  // the last one is simply dropped
  ASSERT_EQ(f.lib.ControlCount(), 3);
  EXPECT_EQ(f.ControlName(3), "C3      ");
}

// Holds the two shared indices before and after one removal from a table of four.
struct IndexCase {
  const char* killed;
  int16_t focusBefore, pressedBefore;
  int16_t focusAfter, pressedAfter;
};

std::ostream& operator<<(std::ostream& out, const IndexCase& c) {
  return out << "kill " << c.killed << " focus " << c.focusBefore << " pressed " << c.pressedBefore;
}

class KillKeepsIndicesValid : public ::testing::TestWithParam<IndexCase> {};

// Four controls; the shared indices are cleared with the removed control and
// follow the last control into the freed slot.
TEST_P(KillKeepsIndicesValid, ClearsOrMovesTheFocusAndPressedIndex) {
  const IndexCase& c = GetParam();
  FormsLibrary f(false);
  for (const char* name : {"C1", "C2", "C3", "C4"}) f.Ctrl("NEW", std::string("[NAME=") + name + "]");
  // Set directly instead of through commands, so that any pair of positions can be tried.
  f.lib.focusIndex = c.focusBefore;
  f.lib.pressedIndex = c.pressedBefore;
  f.Ctrl("KILL", c.killed);
  EXPECT_EQ(f.lib.focusIndex, c.focusAfter);
  EXPECT_EQ(f.lib.pressedIndex, c.pressedAfter);
  // The rule behind the cases: neither index may point past the end. With index 4 and C4 removed,
  // three controls remain and the index must not stay at 4.
  EXPECT_LE(f.lib.focusIndex, f.lib.ControlCount());
  EXPECT_LE(f.lib.pressedIndex, f.lib.ControlCount());
}

// In the second case C4 moves from slot 4 to slot 2, and both indices go with it. An unknown name
// leaves the table and the indices alone.
INSTANTIATE_TEST_SUITE_P(Cases, KillKeepsIndicesValid,
                         ::testing::Values(IndexCase{"C2", 2, 2, 0, 0},  // the removed control
                                           IndexCase{"C2", 4, 4, 2, 2},  // the moved control
                                           IndexCase{"C2", 1, 3, 1, 3},  // others stay
                                           IndexCase{"C4", 4, 1, 0, 1},  // the last one removed
                                           IndexCase{"C9", 4, 4, 4, 4}   // no such control
                                           ));

TEST(ControlTable, AppendingBeyondTheLimitEndsTheProgram) {
  FormsLibrary f(false);
  // Fills the table without names or tags, up to exactly the permitted number, which must still
  // succeed.
  for (int i = 0; i < rarido::kMaxControls; ++i) rarido::AppendControl(f.lib);
  EXPECT_EQ(f.lib.ControlCount(), rarido::kMaxControls);
  try {
    f.Ctrl("NEW", "[NAME=ONEMORE]");
    FAIL() << "no program end";
  } catch (const rarido::platform::ProgramEnd& end) {
    EXPECT_NE(std::string(end.what()).find("654"), std::string::npos) << end.what();
  }
  // The limit is checked before the table grows, so the refused control leaves no record behind.
  EXPECT_EQ(f.lib.ControlCount(), rarido::kMaxControls);
}

TEST(FormTable, AppendingBeyondTheLimitEndsTheProgram) {
  FormsLibrary f(false);
  // The same limit check for forms, which have their own table and their own maximum.
  for (int i = 0; i < rarido::kMaxForms; ++i) rarido::AppendForm(f.lib);
  try {
    f.Form("NEW", "[NAME=ONEMORE]");
    FAIL() << "no program end";
  } catch (const rarido::platform::ProgramEnd& end) {
    EXPECT_NE(std::string(end.what()).find("594"), std::string::npos) << end.what();
  }
  EXPECT_EQ(f.lib.FormCount(), rarido::kMaxForms);
}

// An expected value of 0 means that no control has the name.
struct LookupCase {
  const char* given;
  int16_t expected;
};

std::ostream& operator<<(std::ostream& out, const LookupCase& c) { return out << '"' << c.given << '"'; }

class FindControlByName : public ::testing::TestWithParam<LookupCase> {};

// Controls: 1 "LONGBUTT" (from a longer name), 2 "Dup", 3 "DUP", 4 never named.
TEST_P(FindControlByName, FindsTheLowestIndexOfTheUpperCasedTrimmedName) {
  FormsLibrary f(false);
  f.Ctrl("NEW", "[NAME=LongButton]");
  f.Ctrl("NEW", "[NAME=Dup]");
  f.Ctrl("NEW", "[NAME=DUP]");
  f.Ctrl("NEW", "[CAPTION=no name]");
  EXPECT_EQ(rarido::FindControl(f.lib, GetParam().given), GetParam().expected);
}

// Stored names are cut to eight characters but the given one is not, so "LongButton" misses the
// control it created while "LONGBUTT" finds it. Blanks around the name and its case do not matter.
// "DU" shows that a beginning is not enough, and the empty name does not match control 4, which
// never got one.
INSTANTIATE_TEST_SUITE_P(Cases, FindControlByName,
                         ::testing::Values(LookupCase{"LongButton", 0}, LookupCase{"LONGBUTT", 1},
                                           LookupCase{"  longbutt ", 1}, LookupCase{"dup", 2},
                                           LookupCase{"DUP", 2}, LookupCase{"", 0}, LookupCase{"DU", 0}));

TEST(FindControlByName, NeverStoredNameIsNotFoundEvenByNulBytes) {
  FormsLibrary f(false);
  f.Ctrl("NEW", "[CAPTION=no name]");
  // These eight bytes equal what the unnamed control holds in its name field, yet they must not
  // count as a match.
  EXPECT_EQ(rarido::FindControl(f.lib, std::string(8, '\0')), 0);
}

TEST(FindFormByName, CutNameAndDuplicates) {
  FormsLibrary f(false);
  f.Form("NEW", "[NAME=MAINWINDOW] [X=1]");
  f.Form("NEW", "[NAME=main] [X=2]");
  f.Form("NEW", "[NAME=MAIN] [X=3]");
  // As with controls, the full ten letters do not match the stored eight. Of the two forms called
  // MAIN, the one added first is found.
  EXPECT_EQ(rarido::FindForm(f.lib, "MAINWINDOW"), 0);
  EXPECT_EQ(rarido::FindForm(f.lib, "MAINWIND"), 1);
  EXPECT_EQ(rarido::FindForm(f.lib, "Main"), 2);
}

TEST(ControlFile, SaveThenLoadGivesAnIdenticalSecondControl) {
  FormsLibrary f(false);
  f.Ctrl("NEW",
         "[NAME=Keep] [CAPTION=Caption text] [X=-12] [Y=300] [XLEN=64] [YLEN=20] [VALUE=1] [ENABLED=1] "
         "[PICYES=1] [PICNAME=pics\\button.bmp] [FORM=MAIN] [TABLESS=1] [RELX=102] [RELY=73] [TC=9]");
  // Written straight into the record, to show that a file also carries bytes that no tag in this
  // test has set.
  f.lib.Controls[1].RESERVED = 0x1234;
  rarido::SaveControl(f.lib, " keep ", "keep.ctl");
  ASSERT_TRUE(f.test.drive.Exists("keep.ctl"));
  // The file is the record as it stands in memory, without header or conversion.
  EXPECT_EQ(f.test.drive.ReadFile("keep.ctl"), RecordBytes(f.Control(1)));

  rarido::LoadControl(f.lib, "KEEP.CTL");
  // Loading adds a second control even though one with the same name exists; it does not replace
  // it.
  ASSERT_EQ(f.lib.ControlCount(), 2);
  EXPECT_EQ(RecordBytes(f.Control(2)), RecordBytes(f.Control(1)));
}

TEST(ControlFile, FieldsStandAtTheirFileOffsets) {
  FormsLibrary f(false);
  // The two bytes of 258 differ, so a swapped byte order would be noticed, and -2 checks a
  // negative value in the last field of the record.
  f.Ctrl("NEW", "[NAME=AB] [X=258] [RELY=-2] [FORM=F]");
  rarido::SaveControl(f.lib, "AB", "ab.ctl");
  const std::string bytes = f.test.drive.ReadFile("ab.ctl");
  ASSERT_EQ(bytes.size(), 100u);
  EXPECT_EQ(bytes.substr(0, 8), "AB      ");
  EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 0x02);  // X = 0102h, little-endian
  EXPECT_EQ(static_cast<uint8_t>(bytes[29]), 0x01);
  EXPECT_EQ(bytes.substr(88, 8), "F       ");
  EXPECT_EQ(static_cast<uint8_t>(bytes[98]), 0xFE);  // RELY = FFFEh
  EXPECT_EQ(static_cast<uint8_t>(bytes[99]), 0xFF);
}

TEST(ControlFile, SaveOfADuplicateNameWritesTheLowerIndex) {
  FormsLibrary f(false);
  // The twins differ in X only, which is how the comparison can tell which one was written.
  f.Ctrl("NEW", "[NAME=TWIN] [X=1]");
  f.Ctrl("NEW", "[NAME=TWIN] [X=2]");
  rarido::SaveControl(f.lib, "TWIN", "twin.ctl");
  EXPECT_EQ(f.test.drive.ReadFile("twin.ctl"), RecordBytes(f.Control(1)));
}

TEST(ControlFile, SaveOfAnUnknownNameCreatesNoFile) {
  FormsLibrary f(false);
  f.Ctrl("NEW", "[NAME=ONE]");
  rarido::SaveControl(f.lib, "OTHER", "other.ctl");
  EXPECT_FALSE(f.test.drive.Exists("other.ctl"));
}

TEST(ControlFile, SaveOverALongerFileKeepsItsTail) {
  FormsLibrary f(false);
  f.test.drive.WriteFile("long.ctl", std::string(150, 'z'));
  f.Ctrl("NEW", "[NAME=ONE]");
  rarido::SaveControl(f.lib, "ONE", "long.ctl");
  const std::string bytes = f.test.drive.ReadFile("long.ctl");
  ASSERT_EQ(bytes.size(), 150u);
  // Only the first 100 bytes are replaced, and the file is not shortened to the record's length.
  EXPECT_EQ(bytes.substr(0, 100), RecordBytes(f.Control(1)));
  EXPECT_EQ(bytes.substr(100), std::string(50, 'z'));
}

// Without the exists flag no file is written and the contents are ignored. The expected record
// matters only when a control is added.
struct LoadCase {
  const char* description;
  bool exists;
  std::string contents;
  bool added;
  std::string expectedRecord;  // when added
};

std::ostream& operator<<(std::ostream& out, const LoadCase& c) { return out << c.description; }

class LoadControlFile : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadControlFile, AddsTheStoredRecordOrLeavesNothingBehind) {
  const LoadCase& c = GetParam();
  FormsLibrary f(false);
  if (c.exists) f.test.drive.WriteFile("in.ctl", c.contents);
  rarido::LoadControl(f.lib, "in.ctl");
  // Ends the test on a wrong count, so that control 1 is not read when it was never added.
  ASSERT_EQ(f.lib.ControlCount(), c.added ? 1 : 0);
  if (c.added) {
    EXPECT_EQ(RecordBytes(f.Control(1)), c.expectedRecord);
    EXPECT_EQ(f.test.drive.ReadFile("in.ctl"), c.contents);  // the file is left as it was
  } else {
    // For the empty file this means more than for the missing one: it was there before the call
    // and is gone afterwards.
    EXPECT_FALSE(f.test.drive.Exists("in.ctl"));  // probing leaves nothing behind
  }
}

std::string Bytes(int count, char fill) { return std::string(static_cast<size_t>(count), fill); }

// A short file fills the front of the record and the rest stays zero: one byte "A" is followed by
// 99 NUL bytes. Of the 104 bytes in the last case only the first 100 are taken. A single byte is
// enough to add a control, none is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadControlFile,
    ::testing::Values(LoadCase{"missing file", false, "", false, ""},
                      LoadCase{"empty file", true, "", false, ""},
                      LoadCase{"one byte", true, "A", true, "A" + Bytes(99, '\0')},
                      LoadCase{"99 bytes", true, Bytes(99, 'b'), true, Bytes(99, 'b') + '\0'},
                      LoadCase{"exactly a record", true, Bytes(100, 'c'), true, Bytes(100, 'c')},
                      LoadCase{"longer file", true, Bytes(100, 'd') + "tail", true, Bytes(100, 'd')}));

TEST(ControlFile, LoadedNameMayDuplicateAnExistingOne) {
  FormsLibrary f(false);
  f.Ctrl("NEW", "[NAME=SAME] [X=5]");
  rarido::SaveControl(f.lib, "SAME", "same.ctl");
  rarido::LoadControl(f.lib, "same.ctl");
  ASSERT_EQ(f.lib.ControlCount(), 2);
  // A change by name reaches the first match only, so the loaded copy keeps its X of 5 and cannot
  // be addressed by this name while the other exists.
  f.Ctrl("CHANGE", "[NAME=SAME] [X=9]");
  EXPECT_EQ(f.Control(1).X, 9);  // the lower index is reached
  EXPECT_EQ(f.Control(2).X, 5);
}

}  // namespace
}  // namespace forms_tests
