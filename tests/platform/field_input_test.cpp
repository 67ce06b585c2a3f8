/*
 * Drives the DOS-style input file reader through text fields, number fields and whole lines, and
 * checks what the reads return and whether the file then stands at its end. A table of cases, a
 * byte string with the reads expected of it, runs through one parameterized test. That test
 * repeats a case with three buffer sizes, so the result can't depend on where a refill falls. A
 * separate test covers reads made when nothing is left, which must throw a DosError with a fixed
 * message.
 */
#include <gtest/gtest.h>

#include "platform/dos_input_file.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

// The bytes as a file on a temporary drive, read through a buffer of the
// given size; tiny buffers make fields run across refills.
class InputOf {
 public:
  InputOf(const std::string& bytes, size_t bufferBytes) {
    drive_.WriteFile("input.txt", bytes);
    file_ = MakeDosInputFile(DosDrive(drive_.Root()).OpenExisting("input.txt"), bufferBytes);
  }
  DosInputFile* operator->() { return file_.get(); }

 private:
  // Declared before file_ and so destroyed after it: the open file is let go while its drive still
  // exists.
  testing_support::TemporaryDrive drive_;
  std::unique_ptr<DosInputFile> file_;
};

// With a buffer of 1 a carriage return and its line feed never share a buffer; with 3 the refills
// fall at shifting places inside fields and line ends.
constexpr size_t kBufferSizes[] = {1, 3, kInputBufferBytes};

// One step of reading: a text field, a number field or a line.
enum class Read { Text, Number, Line };

struct Step {
  Read read;
  std::string text;   // expected text (Text, Line)
  double number = 0;  // expected value (Number)
};

struct Case {
  const char* name;
  std::string bytes;
  std::vector<Step> steps;
  // False where the steps leave a field unread on purpose.
  bool atEndAfter;
};

// GoogleTest finds this by the namespace of Case and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FieldInput : public ::testing::TestWithParam<Case> {};

TEST_P(FieldInput, ReadsTheFieldsInOrder) {
  const Case& c = GetParam();
  for (size_t bufferBytes : kBufferSizes) {
    SCOPED_TRACE(::testing::Message() << "buffer of " << bufferBytes);
    InputOf file(c.bytes, bufferBytes);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "step " << i);
      const Step& step = c.steps[i];
      // An empty field still counts as something to read: in "a\r\n\r\n" the file isn't at its end
      // before the second step. The ASSERT leaves the test here, because a read at the end would
      // throw.
      ASSERT_FALSE(file->AtEnd());
      switch (step.read) {
        case Read::Text:
          EXPECT_EQ(file->ReadTextField(), step.text);
          break;
        case Read::Number:
          EXPECT_DOUBLE_EQ(file->ReadNumberField(), step.number);
          break;
        case Read::Line:
          EXPECT_EQ(file->ReadLine(), step.text);
          break;
      }
    }
    EXPECT_EQ(file->AtEnd(), c.atEndAfter);
  }
}

const Step T(std::string text) { return {Read::Text, std::move(text)}; }
const Step N(double number) { return {Read::Number, "", number}; }
const Step L(std::string text) { return {Read::Line, std::move(text)}; }

// The separators differ by kind of field. In "12   \r\nnext" the number ends at the first blank,
// and the other blanks and the line end go with it, so the next read gives "next" and not an empty
// field. A text field keeps such blanks. A number field takes the numeric start of its text, 7
// from "7x", and gives 0 when there is none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldInput,
    ::testing::Values(
        Case{"ten-line settings file",
             "bgcolour\r\n3\r\nmenucolour\r\n7\r\nscreenresx\r\n640\r\nscreenresy\r\n480\r\ntheme\r\nmacos\r"
             "\n",
             {T("bgcolour"), N(3), T("menucolour"), N(7), T("screenresx"), N(640), T("screenresy"), N(480),
              T("theme"), T("macos")},
             true},
        Case{"last line without its line end", "theme\r\nbeos", {T("theme"), T("beos")}, true},
        Case{"a key followed by a blank keeps the blank", "bgcolour \r\n3\r\n", {T("bgcolour "), N(3)}, true},
        Case{"blanks in front are skipped, inside kept", "   two  words  \r\n", {T("two  words  ")}, true},
        Case{"a comma ends a text field", "a,b\r\n", {T("a"), T("b")}, true},
        Case{"a lone line feed is dropped inside a text field", "ab\ncd\r\n", {T("abcd")}, true},
        Case{"a number ends at a blank", "12 34\r\n", {N(12), N(34)}, true},
        Case{"blanks after a number run to its line end", "12   \r\nnext\r\n", {N(12), T("next")}, true},
        Case{"a number ends at a comma", "1,2,3\r\n", {N(1), N(2), N(3)}, true},
        Case{"numbers: sign, fraction, exponent, junk",
             "-5\r\n2.5\r\n1E3\r\n7x\r\nabc\r\n\r\n",
             {N(-5), N(2.5), N(1000), N(7), N(0), N(0)},
             true},
        Case{"an empty line is an empty field", "a\r\n\r\n", {T("a"), T("")}, true},
        Case{"a trailing empty line leaves one more field to read", "macos\r\n\r\n", {T("macos")}, false},
        Case{"quoted text keeps commas", "\"a, b\",c\r\n", {T("a, b"), T("c")}, true},
        Case{"lines without their ends",
             "first line\r\nsecond, with comma\nthird\r\n",
             {L("first line"), L("second, with comma"), L("third")},
             true},
        Case{"only blanks after the last comma read as an empty field", "a,   ", {T("a"), T("")}, true},
        Case{"an empty file is at its end", "", {}, true}));

TEST(FieldInputPastEnd, ReadingAtTheEndThrows) {
  struct PastEnd {
    const char* name;
    std::string bytes;
    int fieldsBefore;
  };
  const PastEnd cases[] = {
      {"empty file", "", 0},
      {"after the last pair", "bgcolour\r\n3\r\n", 2},
      {"a trailing empty line: its key reads empty, its value runs past the end", "bgcolour\r\n3\r\n\r\n", 3},
  };
  for (const PastEnd& c : cases) {
    SCOPED_TRACE(c.name);
    InputOf file(c.bytes, 2);
    // Text reads consume number lines as well. In the third case the third read takes the empty
    // line, so the value after it is the first read past the end.
    for (int i = 0; i < c.fieldsBefore; ++i) file->ReadTextField();
    EXPECT_TRUE(file->AtEnd());
    // Caught by hand because the message is checked too, not just the type.
    try {
      file->ReadNumberField();
      FAIL() << "no error";
    } catch (const DosError& error) {
      EXPECT_STREQ(error.what(), "Input past end of file");
    }
    // The failed read must leave the file at its end, so the other kinds of read fail as well.
    EXPECT_THROW(file->ReadTextField(), DosError);
    EXPECT_THROW(file->ReadLine(), DosError);
  }
}

}  // namespace
}  // namespace rarido::platform
