// ASCII case folding and space trimming of names and command words: only
// a-z and ASCII 32 are touched, whatever the bytes around them.

#include "platform/ascii_case.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TextCase {
  // Also becomes the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string text;
  std::string upper;
  std::string trimmed;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class AsciiText : public testing::TestWithParam<TextCase> {};

// Both functions get the original text, so trimmed keeps its letter case and upper keeps its outer
// spaces.
TEST_P(AsciiText, FoldsLettersAndTrimsSpacesOnly) {
  const TextCase& c = GetParam();
  EXPECT_EQ(rarido::platform::AsciiUpper(c.text), c.upper);
  EXPECT_EQ(rarido::platform::TrimSpaces(c.text), c.trimmed);
}

// The NUL strings carry an explicit length, as a plain literal would end at its leading NUL and
// arrive empty. The characters @, [, ` and { are the direct neighbours of A, Z, a and z, which a
// range one too wide would change.
INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiText,
    testing::Values(TextCase{"empty", "", "", ""}, TextCase{"only_spaces", "   ", "   ", ""},
                    TextCase{"both_ends", "  ab c ", "  AB C ", "ab c"},
                    TextCase{"tabs_and_line_ends_stay", "\tx\r\n", "\tX\r\n", "\tx\r\n"},
                    TextCase{"nul_bytes_stay", std::string("\0a\0", 3), std::string("\0A\0", 3),
                             std::string("\0a\0", 3)},
                    TextCase{"code_page_437_letters_stay", " \x81\x84z ", " \x81\x84Z ", "\x81\x84z"},
                    TextCase{"letters_next_to_the_range", "@[`{", "@[`{", "@[`{"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
