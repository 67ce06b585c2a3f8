// The property-text language: finding items and storing their values.

#include <gtest/gtest.h>

#include "library/forms/forms.h"
#include "platform/program_end.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

// The key carries its opening bracket and equals sign, as "[X=", which is why neither "[XLEN=9]"
// nor "[RELX=7]" answers to it. An expected value of "" stands both for a missing item and for an
// item with nothing in it: GetTagValue gives the same result for the two.
struct TagValueCase {
  const char* text;
  const char* key;
  const char* expected;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const TagValueCase& c) {
  return out << '"' << c.text << "\" key " << c.key;
}

class TagValue : public ::testing::TestWithParam<TagValueCase> {};

TEST_P(TagValue, GivesTheValueOfTheFirstItemWithTheKey) {
  FormsLibrary f(false);
  EXPECT_EQ(rarido::GetTagValue(f.lib, GetParam().text, GetParam().key), GetParam().expected);
}

// A value runs from the end of the key to the next closing bracket, and an opening bracket inside
// it has no meaning. So in "[CAPTION=a[X=5] [X=20]" the key "[CAPTION=" gives "a[X=5", and "[X="
// is met first inside that caption and gives 5, not 20. Blanks around a value are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagValue,
    ::testing::Values(TagValueCase{"[X=5]", "[X=", "5"}, TagValueCase{"[Y=5]", "[X=", ""},
                      TagValueCase{"", "[X=", ""}, TagValueCase{"[X=]", "[X=", ""},
                      TagValueCase{"[CAPTION=  two words ]", "[CAPTION=", "  two words "},
                      TagValueCase{"[x=5]", "[X=", ""},                    // keys are case-sensitive
                      TagValueCase{"[X=1] [X=2]", "[X=", "1"},             // first occurrence
                      TagValueCase{"[CAPTION=a[X=5] [X=20]", "[X=", "5"},  // inside an earlier value
                      TagValueCase{"[CAPTION=a[X=5] [X=20]", "[CAPTION=", "a[X=5"},
                      TagValueCase{"[XLEN=9] [RELX=7]", "[X=", ""},  // no shadowing
                      TagValueCase{"junk [NAME=OK] junk", "[NAME=", "OK"}));

// A try block is used instead of EXPECT_THROW because the message is checked too: it has to
// contain the key whose item was left open. The complete NAME item before it does not prevent the
// end.
TEST(TagValue, KeyWithoutClosingBracketEndsTheProgram) {
  FormsLibrary f(false);
  try {
    rarido::GetTagValue(f.lib, "[NAME=OK] [X=5", "[X=");
    FAIL() << "no program end";
  } catch (const rarido::platform::ProgramEnd& end) {
    EXPECT_NE(std::string(end.what()).find("[X="), std::string::npos) << end.what();
  }
}

// Here the open item is met while NEW reads its text, so the exception must pass out through the
// command itself.
TEST(TagValue, UnclosedItemEndsTheProgramInNew) {
  FormsLibrary f(false);
  EXPECT_THROW(f.Ctrl("NEW", "[NAME=OK] [CAPTION=never closed"), rarido::platform::ProgramEnd);
}

// Each case applies one text to a control made by "[NAME=BASE] [X=3] [CAPTION=Old]".
struct ControlTagCase {
  const char* description;
  const char* text;
  int16_t x;
  // Stored text is padded with blanks to the full width of its field, so expected values include
  // the padding.
  std::string caption;  // 20 bytes as stored
  std::string name;     // 8 bytes as stored
};

std::ostream& operator<<(std::ostream& out, const ControlTagCase& c) { return out << c.description; }

class ControlTags : public ::testing::TestWithParam<ControlTagCase> {};

TEST_P(ControlTags, StoreNonEmptyValuesByTheirKind) {
  const ControlTagCase& c = GetParam();
  FormsLibrary f(false);
  f.Ctrl("NEW", "[NAME=BASE] [X=3] [CAPTION=Old]");
  // Applies the text straight to control 1, the first one made. No NAME item is needed to choose
  // the control, unlike with CHANGE, so a case can hold a single item.
  rarido::ApplyControlTags(f.lib, c.text, 1);
  EXPECT_EQ(f.Control(1).X, c.x);
  EXPECT_EQ(std::string(f.Control(1).CAPTION, 20), c.caption);
  EXPECT_EQ(f.ControlName(1), c.name);
}

// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count, which std::string refuses with an exception.
std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// The fields as NEW leaves them: "Old" with 17 blanks, "BASE" with 4. A case that expects them
// again, or an X of 3, says that its text left that field alone.
const std::string kOld = Padded("Old", 20);
const std::string kBase = Padded("BASE", 8);

// An empty value changes nothing, while a single blank is a value and clears the caption. Numbers
// are read from the front as far as they make sense, so "42px" gives 42 and "abc" gives 0, which
// is stored. Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Results beyond
// 16 bits stop at the nearest end, as 32767.5 does, since rounding it would need 32768.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlTags,
    ::testing::Values(ControlTagCase{"empty caption value", "[CAPTION=]", 3, kOld, kBase},
                      ControlTagCase{"no caption item", "[Y=1]", 3, kOld, kBase},
                      ControlTagCase{"blank caption", "[CAPTION= ]", 3, Padded("", 20), kBase},
                      ControlTagCase{"caption cut to 20", "[CAPTION=123456789012345678901234]", 3,
                                     "12345678901234567890", kBase},
                      ControlTagCase{"lower-case key", "[caption=New] [x=9]", 3, kOld, kBase},
                      ControlTagCase{"12.5 ties to even", "[X=12.5]", 12, kOld, kBase},
                      ControlTagCase{"13.5 ties to even", "[X=13.5]", 14, kOld, kBase},
                      ControlTagCase{"12.51 rounds up", "[X=12.51]", 13, kOld, kBase},
                      ControlTagCase{"12.49 rounds down", "[X=12.49]", 12, kOld, kBase},
                      ControlTagCase{"-2.5 ties to even", "[X=-2.5]", -2, kOld, kBase},
                      ControlTagCase{"-3.5 ties to even", "[X=-3.5]", -4, kOld, kBase},
                      ControlTagCase{"-0.7", "[X=-0.7]", -1, kOld, kBase},
                      ControlTagCase{"letters read as 0", "[X=abc]", 0, kOld, kBase},
                      ControlTagCase{"blank then 7", "[X= 7]", 7, kOld, kBase},
                      ControlTagCase{"number then letters", "[X=42px]", 42, kOld, kBase},
                      ControlTagCase{"plus sign", "[X=+8]", 8, kOld, kBase},
                      ControlTagCase{"point first", "[X=.6]", 1, kOld, kBase},
                      ControlTagCase{"exponent", "[X=1.5E2]", 150, kOld, kBase},
                      ControlTagCase{"letter E without digits", "[X=2E]", 2, kOld, kBase},
                      ControlTagCase{"32767 fits", "[X=32767]", 32767, kOld, kBase},
                      ControlTagCase{"-32768 fits", "[X=-32768]", -32768, kOld, kBase},
                      ControlTagCase{"above the range saturates", "[X=40000]", 32767, kOld, kBase},
                      ControlTagCase{"32767.5 saturates", "[X=32767.5]", 32767, kOld, kBase},
                      ControlTagCase{"below the range saturates", "[X=-99999999999]", -32768, kOld, kBase},
                      ControlTagCase{"huge exponent saturates", "[X=1E99999999]", 32767, kOld, kBase},
                      ControlTagCase{"tiny exponent reads 0", "[X=7E-99999999]", 0, kOld, kBase},
                      ControlTagCase{"twelve-character name", "[NAME=ABCDEFGHIJKL]", 3, kOld, "ABCDEFGH"},
                      ControlTagCase{"key inside an earlier value", "[CAPTION=a[X=5] [X=20]", 5,
                                     Padded("a[X=5", 20), kBase},
                      ControlTagCase{"XLEN and RELX leave X alone", "[XLEN=50] [RELX=60]", 3, kOld, kBase}));

// Each number differs from the others, so two keys that swapped their fields would show up in the
// comparison.
TEST(ControlTags, EveryKeyReachesItsField) {
  FormsLibrary f(false);
  f.Ctrl("NEW",
         "[NAME=N] [CAPTION=C] [X=1] [Y=2] [XLEN=3] [YLEN=4] [BC=5] [HC=6] [LC=7] [TC=8] [VALUE=9] "
         "[ENABLED=10] [PICYES=11] [PICNAME=P] [FORM=F] [TABLESS=12] [RELX=13] [RELY=14]");
  const rarido::ControlRecord& c = f.Control(1);
  EXPECT_EQ(std::string(c.NAME, 8), Padded("N", 8));
  EXPECT_EQ(std::string(c.CAPTION, 20), Padded("C", 20));
  EXPECT_EQ(std::string(c.PICNAME, 34), Padded("P", 34));
  EXPECT_EQ(std::string(c.FORM, 8), Padded("F", 8));
  const std::vector<int16_t> numbers{c.X,  c.Y,     c.XLEN,    c.YLEN,   c.BC,      c.HC,   c.LC,
                                     c.TC, c.VALUE, c.ENABLED, c.PICYES, c.TABLESS, c.RELX, c.RELY};
  EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  // None of the keys above may spill into this field.
  EXPECT_EQ(c.RESERVED, 0);
}

// The items a form does not take carry 99 or X, values expected nowhere in the record. The caption
// has 36 characters and loses its last two, because a form's caption holds 34 where a control's
// holds 20.
TEST(FormTags, EveryKeyReachesItsFieldAndControlOnlyKeysAreIgnored) {
  FormsLibrary f(false);
  f.Form("NEW",
         "[NAME=MAIN] [CAPTION=A caption of thirty-four characters!] [X=1] [Y=2] [XLEN=3] [YLEN=4] [HC=5] "
         "[LC=6] [BC=7] [ENABLED=8] [PICYES=9] [PICNAME=a\\long\\path\\to\\the\\picture\\file.bmp] "
         "[SIZEABLE=10] [TC=99] [VALUE=99] [FORM=X] [TABLESS=99] [RELX=99] [RELY=99]");
  // Stops the test here if no form was made, before record 1 is read; forms count from 1.
  ASSERT_EQ(f.lib.FormCount(), 1);
  const rarido::FormRecord& form = f.lib.Forms[1];
  EXPECT_EQ(std::string(form.NAME, 8), Padded("MAIN", 8));
  EXPECT_EQ(std::string(form.CAPTION, 34), "A caption of thirty-four character");
  EXPECT_EQ(std::string(form.PICNAME, 38), Padded("a\\long\\path\\to\\the\\picture\\file.bmp", 38));
  const std::vector<int16_t> numbers{form.X,  form.Y,  form.XLEN,    form.YLEN,   form.HC,
                                     form.LC, form.BC, form.ENABLED, form.PICYES, form.SIZEABLE};
  EXPECT_EQ(numbers, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // No key in the text fills this field, so it holds zero bytes and not the blanks of a stored
  // text.
  EXPECT_EQ(std::string(form.BACKFILE, 8), std::string(8, '\0'));
}

TEST(ControlTags, ChangeRenamesAndNeedsANameItem) {
  FormsLibrary f(false);
  f.Ctrl("NEW", "[NAME=okay] [X=1]");
  f.Ctrl("CHANGE", "[X=5]");  // no name item: nothing
  EXPECT_EQ(f.Control(1).X, 1);
  f.Ctrl("CHANGE", "[NAME=]");             // empty name: nothing
  f.Ctrl("CHANGE", "[NAME=OTHER] [X=6]");  // no such control
  EXPECT_EQ(f.Control(1).X, 1);
  // The search ignores letter case and outer blanks, so " OKAY " finds "okay". The value then
  // replaces the name unchanged, six characters and two blanks of padding, and a search for "okay"
  // still finds it.
  f.Ctrl("CHANGE", "[NAME= OKAY ] [X=7]");
  EXPECT_EQ(f.Control(1).X, 7);
  EXPECT_EQ(f.ControlName(1), " OKAY   ");  // the name as written
  EXPECT_EQ(rarido::FindControl(f.lib, "okay"), 1);
}

}  // namespace
}  // namespace forms_tests
