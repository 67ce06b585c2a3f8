// The boot sequence: the boot log line by line with its colours, the "-DOS"
// switch, gfx.ini and its errors, the shell font check, the program index
// counts and the internet test against a web server of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/dos_files.h"
#include "tests/shell/shell_rig.h"
#include "tests/support/http_server.h"

namespace shell_testing {
namespace {

// Colours of the log lines in the tables below. Green reports success, red a failed or disabled
// step, grey the welcome line and the font advice, and white the headings, the blank lines and the
// message of a fatal error.
constexpr int kGreen = 2, kRed = 4, kGrey = 7, kWhite = 15;

// The log from the line after `after` up to the next blank line.
std::vector<LogLine> Section(const std::vector<LogLine>& log, const std::string& after) {
  // A heading that is missing and a heading with a blank line right after it both give an empty
  // section, so a check against an empty list cannot tell the two apart.
  std::vector<LogLine> section;
  size_t at = 0;
  while (at < log.size() && log[at].text != after) ++at;
  // The first step passes the heading itself; if no heading was found, it moves beyond the end and
  // the loop body never runs. A log that stops without a blank line ends the section as well, so
  // the message of a fatal error counts as part of the section it interrupted.
  for (++at; at < log.size() && !log[at].text.empty(); ++at) section.push_back(log[at]);
  return section;
}

TEST(BootSequence, PrintsTheBootLogLineByLineWithItsColours) {
  // The document holds its own path as text, which is what the internet test compares. The server
  // is declared before the rig so that it outlives it.
  testing_support::LoopbackHttpServer server(InetDocument("/dorn/inet.txt\r\n"));
  RigOptions options;
  options.internetHost = server.HostAndPort();
  // Without the fake the downloader makes a real request, which the check of the requested paths
  // further down relies on.
  options.fakeDownload = std::nullopt;
  ShellRig rig(options);
  // Leaves an index from an earlier run in place. The check of idexe.dat below then shows that the
  // boot replaces the old contents and does not append to them.
  rig.drive.WriteFile("system/idexe.dat", "an old index\r\n");
  // The result is empty when the boot returns normally and holds a message and a status when the
  // program ended instead.
  ASSERT_FALSE(rig.RunUntilEnd([&] { rig.shell->BootSequence(); }));

  const std::vector<LogLine> expected = {
      {"Welcome to Tarn 2.0  3 ", kGrey},
      {"", kWhite},
      {"Text boot sequence started at 09:00:02", kWhite},
      {"", kWhite},
      {"Reading gfx.ini", kWhite},
      {"  bgcolour ok", kGreen},
      {"  menucolour ok", kGreen},
      {"  screenresx ok", kGreen},
      {"  screenresy ok", kGreen},
      {"  theme ok", kGreen},
      {"", kWhite},
      {"System Font", kWhite},
      {"  ok", kGreen},
      {"", kWhite},
      {"Scanning for hardware changes", kWhite},
      {"  ok", kGreen},
      {"", kWhite},
      {"Building file index", kWhite},
      {"  2 EXEs indexed", kGreen},
      {"  1 APPs indexed", kGreen},
      {"", kWhite},
      {"Testing internet configuration", kWhite},
      {"  ok", kGreen},
      {"", kWhite},
      {"Switching screen mode to 640 x 480", kWhite},
      {"Loading palette", kWhite},
      {"", kWhite},
      {"Text boot sequence finished", kWhite},
  };
  EXPECT_EQ(rig.log, expected) << Describe(rig.log);

  EXPECT_EQ(rig.shell->settings.bgcolour, 3);
  EXPECT_EQ(rig.shell->settings.menucolour, 7);
  EXPECT_EQ(rig.shell->settings.screenresx, 640);
  EXPECT_EQ(rig.shell->settings.screenresy, 480);
  EXPECT_EQ(rig.shell->settings.theme, "macos");
  EXPECT_EQ(rig.shell->DosMode, 0);
  // Windows mode starts the batch file with "start", in lower case.
  EXPECT_EQ(rig.indexerArguments, (std::vector<std::string>{"exe", "app"}));
  EXPECT_EQ(rig.drive.ReadFile("system/idexe.dat"), "edit.exe\r\npaint.exe\r\n");
  EXPECT_EQ(rig.drive.ReadFile("system/idapp.dat"), "notes\r\n");
  // Only idexe.dat and idapp.dat may remain after indexing; index.dat must be gone by the end of
  // the boot.
  EXPECT_FALSE(rig.drive.Exists("system/index.dat"));
  EXPECT_EQ(server.RequestedPaths(), std::vector<std::string>{"/dorn/inet.txt"});
  // The boot must finish in the root directory, whichever directories it visited to run its
  // helpers.
  EXPECT_EQ(rig.machine->drive().CurrentDirectory(), "\\");
  // The graphics phase ran: the mode of the height, the cursor on, the desktop.
  EXPECT_EQ(rig.lib->gs.mode, 0x101);
  EXPECT_EQ(rig.lib->cursorVisible, 1);
  // Row 18 is the black last row of the menu bar, and the pixel at row 300 shows the bgcolour 3
  // read from gfx.ini.
  EXPECT_EQ(rig.Pixel(300, 18), 0);
  EXPECT_EQ(rig.Pixel(300, 300), 3);
}

// One command tail and the mode it must select. The name becomes part of the test name, so it has
// to be unique and made of letters, digits and underscores.
struct SwitchCase {
  const char* name;
  std::string tail;
  bool dosMode;
};

// The case by its name in failure messages and test names.
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class DosSwitch : public testing::TestWithParam<SwitchCase> {};

// The tail has to equal "-DOS" once leading blanks are removed and the letters are in capitals. "
// -DOS" therefore matches, while "-DOS " keeps its trailing blank and leaves the shell in Windows
// mode.
TEST_P(DosSwitch, SelectsDosModeAfterTrimmingAndUpperCasing) {
  const SwitchCase& c = GetParam();
  RigOptions options;
  options.commandTail = c.tail;
  ShellRig rig(options);
  ASSERT_FALSE(rig.RunUntilEnd([&] { rig.shell->BootSequence(); }));
  EXPECT_EQ(rig.shell->DosMode, c.dosMode ? 1 : 0);
  // DOS mode runs SEARCH.BAT itself, with the argument in capitals, and
  // skips the internet test.
  const std::vector<std::string> arguments =
      c.dosMode ? std::vector<std::string>{"EXE", "APP"} : std::vector<std::string>{"exe", "app"};
  EXPECT_EQ(rig.indexerArguments, arguments);
  // The downloader must not even be started in DOS mode; in Windows mode it receives exactly one
  // argument.
  EXPECT_EQ(rig.downloaderArguments.size(), c.dosMode ? 0u : 1u);
  // The DOS mode line is indented by one blank, the "ok" line by two. The comparison is exact, so
  // the difference matters.
  const std::vector<LogLine> expected = {c.dosMode ? LogLine{" disabled in DOS mode", kRed}
                                                   : LogLine{"  ok", kGreen}};
  EXPECT_EQ(Section(rig.log, "Testing internet configuration"), expected) << Describe(rig.log);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, DosSwitch,
    testing::Values(SwitchCase{"upper_case", "-DOS", true}, SwitchCase{"lower_case", "-dos", true},
                    SwitchCase{"mixed_case", "-Dos", true}, SwitchCase{"leading_blanks", "   -DOS", true},
                    SwitchCase{"trailing_blank", "-DOS ", false}, SwitchCase{"longer_word", "-DOSX", false},
                    SwitchCase{"slash", "/DOS", false}, SwitchCase{"none", "", false}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST(BootSequence, TheDownloaderGetsTheAddressOfTheTestDocument) {
  RigOptions options;
  options.internetHost = "inet.example:8080";
  ShellRig rig(options);
  ASSERT_FALSE(rig.RunUntilEnd([&] { rig.shell->BootSequence(); }));
  EXPECT_EQ(rig.downloaderArguments, std::vector<std::string>{"http://inet.example:8080/dorn/inet.txt"});
}

// One gfx.ini with what the boot must make of it. An empty fatal means that the boot runs to its
// end, and a null check means that the settings are not examined.
struct IniCase {
  const char* name;
  std::string ini;
  std::vector<LogLine> report;       // the lines after "Reading gfx.ini"
  std::optional<std::string> fatal;  // the error that ends the boot
  std::function<void(const tarn::ShellSettings&)> check;
};

void PrintTo(const IniCase& c, std::ostream* out) { *out << c.name; }

class GfxIni : public testing::TestWithParam<IniCase> {};

TEST_P(GfxIni, ReadsPairsAndReportsEachKey) {
  const IniCase& c = GetParam();
  RigOptions options;
  options.gfxIni = c.ini;
  ShellRig rig(options);
  const auto ending = rig.RunUntilEnd([&] { rig.shell->BootSequence(); });
  std::vector<LogLine> report = Section(rig.log, "Reading gfx.ini");
  // A fatal error is logged without a blank line before it, so Section picks it up as the last
  // report line. For value_missing_at_the_end the section is "  theme ok" and "Input past end of
  // file"; dropping the second leaves the one line the case lists.
  if (c.fatal && !report.empty() && report.back().text == *c.fatal) report.pop_back();
  EXPECT_EQ(report, c.report) << Describe(rig.log);
  if (c.fatal) {
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->message, *c.fatal);
    EXPECT_EQ(ending->status, 1);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(rig.log.empty());
    // The standard report is the last line on the text screen; nothing of
    // the boot follows it.
    EXPECT_EQ(rig.log.back().text, *c.fatal);
    for (const LogLine& line : rig.log) EXPECT_NE(line.text, "System Font");
  } else {
    // The message is only evaluated when the expectation fails, that is when ending holds a value,
    // so the dereference never meets an empty optional.
    EXPECT_FALSE(ending) << ending->message;
  }
  if (c.check) c.check(rig.shell->settings);
}

// Keys and values alternate in one flat list, so a pair is added or removed as two neighbouring
// entries.
const std::vector<std::string> kAllPairs = {"bgcolour", "3",          "menucolour", "7",     "screenresx",
                                            "640",      "screenresy", "480",        "theme", "macos"};
const std::vector<LogLine> kAllReported = {{"  bgcolour ok", kGreen},
                                           {"  menucolour ok", kGreen},
                                           {"  screenresx ok", kGreen},
                                           {"  screenresy ok", kGreen},
                                           {"  theme ok", kGreen}};

// Keys are matched exactly, case and trailing blanks included, and a pair is always read whole. An
// empty line after the last pair is thus taken as a key, and the read of its value hits the end of
// the file. An empty file fails with the same error instead of leaving the settings as they were.
// For value_too_large, 40000 lies above 32767, the top of a signed 16-bit number, and the error
// comes before bgcolour gets a report line.
INSTANTIATE_TEST_SUITE_P(
    Files, GfxIni,
    testing::Values(IniCase{"all_five", IniFile(kAllPairs), kAllReported, std::nullopt, nullptr},
                    IniCase{"capital_key",
                            IniFile({"BGCOLOUR", "5", "screenresy", "480"}),
                            {{"  BGCOLOUR error", kRed}, {"  screenresy ok", kGreen}},
                            std::nullopt,
                            [](const tarn::ShellSettings& s) { EXPECT_EQ(s.bgcolour, 0); }},
                    IniCase{"theme_twice",
                            IniFile({"theme", "beos", "screenresy", "480", "theme", "redmond"}),
                            {{"  theme ok", kGreen}, {"  screenresy ok", kGreen}, {"  theme ok", kGreen}},
                            std::nullopt,
                            [](const tarn::ShellSettings& s) { EXPECT_EQ(s.theme, "redmond"); }},
                    IniCase{"empty_line_at_the_end", IniFile(kAllPairs) + "\r\n", kAllReported,
                            std::string("Input past end of file"), nullptr},
                    IniCase{"key_and_a_blank",
                            IniFile({"bgcolour ", "5", "screenresy", "480"}),
                            {{"  bgcolour  error", kRed}, {"  screenresy ok", kGreen}},
                            std::nullopt,
                            [](const tarn::ShellSettings& s) {
                              // The key "bgcolour " is unknown because of its trailing blank,
                              // which also explains the two blanks before "error" in the report.
                              // Its value 5 is read and dropped, so the setting stays 0 and the
                              // next pair is still read in step.
                              EXPECT_EQ(s.bgcolour, 0);
                              EXPECT_EQ(s.screenresy, 480);
                            }},
                    IniCase{"unknown_key_value_dropped",
                            IniFile({"wallpaper", "12", "bgcolour", "9"}),
                            {{"  wallpaper error", kRed}, {"  bgcolour ok", kGreen}},
                            std::nullopt,
                            [](const tarn::ShellSettings& s) { EXPECT_EQ(s.bgcolour, 9); }},
                    IniCase{
                        "any_order_and_blanks_before_fields",
                        IniFile({"screenresy", "  480", "  theme", "redmond", "menucolour", "12"}),
                        {{"  screenresy ok", kGreen}, {"  theme ok", kGreen}, {"  menucolour ok", kGreen}},
                        std::nullopt,
                        [](const tarn::ShellSettings& s) {
                          EXPECT_EQ(s.screenresy, 480);
                          EXPECT_EQ(s.theme, "redmond");
                          EXPECT_EQ(s.menucolour, 12);
                          // A key that the file does not mention keeps its initial 0, and the boot
                          // goes on without it.
                          EXPECT_EQ(s.screenresx, 0);
                        }},
                    IniCase{"theme_keeps_trailing_blanks",
                            IniFile({"theme", "macos "}),
                            {{"  theme ok", kGreen}},
                            std::nullopt,
                            [](const tarn::ShellSettings& s) { EXPECT_EQ(s.theme, "macos "); }},
                    IniCase{"real_values_round_half_to_even",
                            IniFile({"bgcolour", "2.5", "menucolour", "3.5"}),
                            {{"  bgcolour ok", kGreen}, {"  menucolour ok", kGreen}},
                            std::nullopt,
                            [](const tarn::ShellSettings& s) {
                              // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
                              // Rounding halves up would give 3 for the first, and cutting off the
                              // fraction would give 3 for the second.
                              EXPECT_EQ(s.bgcolour, 2);
                              EXPECT_EQ(s.menucolour, 4);
                            }},
                    IniCase{"value_missing_at_the_end",
                            IniFile({"theme", "beos", "bgcolour"}),
                            {{"  theme ok", kGreen}},
                            std::string("Input past end of file"),
                            nullptr},
                    IniCase{"empty_file", "", {}, std::string("Input past end of file"), nullptr},
                    IniCase{"value_too_large",
                            IniFile({"theme", "beos", "bgcolour", "40000"}),
                            {{"  theme ok", kGreen}},
                            std::string("Overflow"),
                            nullptr}),
    [](const testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

TEST(BootSequence, AMissingGfxIniEndsTheBootWithFileNotFound) {
  ShellRig rig;
  // The file is removed after the rig is built and before the boot. The error is then that of a
  // missing file, not the "Input past end of file" that an empty one gives.
  std::filesystem::remove(rig.drive.Root() / "system/ini/gfx.ini");
  const auto ending = rig.RunUntilEnd([&] { rig.shell->BootSequence(); });
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->message, "File not found");
  EXPECT_EQ(rig.log.back(), (LogLine{"File not found", kWhite})) << Describe(rig.log);
}

// An absent file means that there is no font on the drive, while an empty string is a font file of
// zero bytes. fileRemains tells whether the file must exist after the boot.
struct FontCase {
  const char* name;
  std::optional<std::string> file;
  bool fileRemains;
};

void PrintTo(const FontCase& c, std::ostream* out) { *out << c.name; }

class SystemFont : public testing::TestWithParam<FontCase> {};

TEST_P(SystemFont, AMissingEmptyOrInvalidFontEndsTheBoot) {
  const FontCase& c = GetParam();
  RigOptions options;
  options.font = c.file;
  ShellRig rig(options);
  const auto ending = rig.RunUntilEnd([&] { rig.shell->BootSequence(); });
  ASSERT_TRUE(ending);
  // A font error ends the program with status 1, like the errors in gfx.ini, but its last log line
  // is the advice text and no standard error message follows.
  EXPECT_EQ(ending->status, 1);
  const std::vector<LogLine> expected = {
      {"  error", kRed},
      {"   the font file specified in system.ini cannot be found.", kGrey},
      {"   check to see if the file exists before downloading a new file.", kGrey}};
  EXPECT_EQ(Section(rig.log, "System Font"), expected) << Describe(rig.log);
  EXPECT_EQ(rig.log.back(), expected.back());
  // An empty font file must be gone after the check, and a missing one must not have been created
  // by it. A file with contents stays on the drive even when it is invalid, as the font cut to 100
  // bytes does.
  EXPECT_EQ(rig.drive.Exists("system/sserif.fon"), c.fileRemains);
  // The font check comes before the index step, so a boot that ends here must not have run the
  // indexer.
  EXPECT_TRUE(rig.indexerArguments.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, SystemFont,
                         testing::Values(FontCase{"missing", std::nullopt, false},
                                         FontCase{"empty", std::string(), false},
                                         FontCase{"seventeen_columns",
                                                  [] {
                                                    // A single glyph of 17 columns is enough to have the
                                                    // whole font refused; the other glyphs stay as
                                                    // TestGlyphs supplies them.
                                                    auto glyphs = TestGlyphs();
                                                    glyphs[5].assign(17, kSolidColumn);
                                                    return FontFile(glyphs);
                                                  }(),
                                                  true},
                                         FontCase{"cut_short", FontFile(TestGlyphs()).substr(0, 100), true}),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           return std::string(info.param.name);
                         });

// The contents the indexer leaves in each index, where an absent value means that it writes no
// such file, and the log lines expected for them.
struct IndexCase {
  const char* name;
  std::optional<std::string> exeIndex;
  std::optional<std::string> appIndex;
  std::vector<LogLine> lines;
  std::optional<std::string> fatal;
};

void PrintTo(const IndexCase& c, std::ostream* out) { *out << c.name; }

class FileIndex : public testing::TestWithParam<IndexCase> {};

TEST_P(FileIndex, CountsTheFieldsOfEachIndex) {
  const IndexCase& c = GetParam();
  RigOptions options;
  options.exeIndex = c.exeIndex;
  options.appIndex = c.appIndex;
  ShellRig rig(options);
  const auto ending = rig.RunUntilEnd([&] { rig.shell->BootSequence(); });
  // The message of a fatal error stays in the section here, so a fatal case lists it among its
  // lines, unlike the gfx.ini cases.
  EXPECT_EQ(Section(rig.log, "Building file index"), c.lines) << Describe(rig.log);
  if (c.fatal) {
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->message, *c.fatal);
  } else {
    EXPECT_FALSE(ending);
    // Counting must leave the index files byte for byte as the indexer wrote them. A case without
    // a fatal error has to supply both indexes, since both are dereferenced here.
    EXPECT_EQ(rig.drive.ReadFile("system/idexe.dat"), *c.exeIndex);
    EXPECT_EQ(rig.drive.ReadFile("system/idapp.dat"), *c.appIndex);
  }
}

// Builds an index of distinct names, each ended by CR LF: Lines(2) gives program0.exe and
// program1.exe, and Lines(0) an empty file.
std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "program" + std::to_string(i) + ".exe\r\n";
  return text;
}

// The count is of fields, not lines: "a,b", then "c" makes 3, and so does "a", an empty line and
// "b". A last field without a line end still counts. An empty index gives 0 and is no error,
// unlike an empty gfx.ini. A missing EXE index ends the boot before either count is logged, even
// though the APP index is there.
INSTANTIATE_TEST_SUITE_P(
    Indexes, FileIndex,
    testing::Values(IndexCase{"twelve",
                              Lines(12),
                              Lines(3),
                              {{"  12 EXEs indexed", kGreen}, {"  3 APPs indexed", kGreen}},
                              std::nullopt},
                    IndexCase{"empty",
                              std::string(),
                              std::string(),
                              {{"  0 EXEs indexed", kGreen}, {"  0 APPs indexed", kGreen}},
                              std::nullopt},
                    IndexCase{"empty_line_counts",
                              std::string("a\r\n\r\nb\r\n"),
                              std::string("\r\n"),
                              {{"  3 EXEs indexed", kGreen}, {"  1 APPs indexed", kGreen}},
                              std::nullopt},
                    IndexCase{"comma_separates",
                              std::string("a,b\r\nc\r\n"),
                              std::string("x"),
                              {{"  3 EXEs indexed", kGreen}, {"  1 APPs indexed", kGreen}},
                              std::nullopt},
                    IndexCase{"no_index_written",
                              std::nullopt,
                              std::string("x\r\n"),
                              {{"File not found", kWhite}},
                              std::string("File not found")}),
    [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

struct InternetCase {
  const char* name;
  std::string body;
  int16_t result;
};

void PrintTo(const InternetCase& c, std::ostream* out) { *out << c.name; }

class InternetTest : public testing::TestWithParam<InternetCase> {};

// Calls the internet test directly, without a boot before it, so that its return value can be
// checked: 1 for a pass and 0 for a failure.
TEST_P(InternetTest, PassesOnlyOnTheExactDocument) {
  const InternetCase& c = GetParam();
  testing_support::LoopbackHttpServer server(InetDocument(c.body));
  RigOptions options;
  options.internetHost = server.HostAndPort();
  options.fakeDownload = std::nullopt;
  ShellRig rig(options);
  EXPECT_EQ(rig.shell->InternetTest(), c.result);
  EXPECT_EQ(server.RequestedPaths(), std::vector<std::string>{"/dorn/inet.txt"});
  // The downloaded body is stored unchanged whether or not it passes, and the check below expects
  // the root directory again in both outcomes.
  EXPECT_EQ(rig.drive.ReadFile("system/internet/out.dat"), c.body);
  EXPECT_EQ(rig.machine->drive().CurrentDirectory(), "\\");
}

// Only the first field is compared, after its leading blanks are skipped, so "/dorn/inet.txt,more"
// passes. The comparison respects case. An empty body is a plain failure with result 0, not a
// fatal read past the end of the file.
INSTANTIATE_TEST_SUITE_P(Bodies, InternetTest,
                         testing::Values(InternetCase{"document", "/dorn/inet.txt\r\n", 1},
                                         InternetCase{"document_without_line_end", "/dorn/inet.txt", 1},
                                         InternetCase{"first_field_only", "/dorn/inet.txt,more\r\n", 1},
                                         InternetCase{"leading_blanks_skipped", "   /dorn/inet.txt\r\n", 1},
                                         InternetCase{"different_case", "/DORN/inet.txt\r\n", 0},
                                         InternetCase{"other_text", "hello\r\n", 0},
                                         InternetCase{"empty_body", "", 0}),
                         [](const testing::TestParamInfo<InternetCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(InternetTestFailure, NoServerGivesAnEmptyOutDatAndAFailedTest) {
  std::string host;
  {
    // A server that lives only for this block yields an address where nothing should be listening
    // afterwards; a fixed port could be in use on the machine that runs the tests.
    testing_support::LoopbackHttpServer closed(InetDocument(""));
    host = closed.HostAndPort();
  }
  RigOptions options;
  options.internetHost = host;
  options.fakeDownload = std::nullopt;
  ShellRig rig(options);
  // A failed internet test is reported in the log, but the boot must still run to its end.
  ASSERT_FALSE(rig.RunUntilEnd([&] { rig.shell->BootSequence(); }));
  const std::vector<LogLine> expected = {{"  error", kRed}};
  EXPECT_EQ(Section(rig.log, "Testing internet configuration"), expected) << Describe(rig.log);
  // The file has to exist although nothing was downloaded: without it the boot would have ended
  // with "File not found", as the last test of this group expects.
  EXPECT_EQ(rig.drive.ReadFile("system/internet/out.dat"), "");
}

TEST(InternetTestFailure, AHostThatIsNoPlainHostNameRunsNothing) {
  // Blanks, ">" and "&" have a meaning of their own on a command line, where they split arguments,
  // redirect output or start a second command. The empty host is refused in the same way.
  for (const std::string host : {"localhost:8080 > ..\\idexe.dat", "a b", "", "host&del"}) {
    SCOPED_TRACE("host \"" + host + "\"");
    RigOptions options;
    options.internetHost = host;
    ShellRig rig(options);
    EXPECT_EQ(rig.shell->InternetTest(), 0);
    // The result 0 could also come from a download that failed; the empty argument list shows that
    // the downloader was never started.
    EXPECT_TRUE(rig.downloaderArguments.empty());
    EXPECT_EQ(rig.machine->drive().CurrentDirectory(), "\\");
  }
}

TEST(InternetTestFailure, NoOutDatAfterTheDownloaderIsAFatalFileError) {
  ShellRig rig;
  // Puts a command in the downloader's place that reports success but writes nothing. The boot
  // must therefore notice the absent out.dat itself and cannot go by the exit status.
  rig.machine->commands().RegisterBuiltin(
      "getnet", [](rarido::platform::Machine&, const std::vector<std::string>&) { return 0; });
  const auto ending = rig.RunUntilEnd([&] { rig.shell->BootSequence(); });
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->message, "File not found");
  EXPECT_EQ(rig.log.back().text, "File not found");
}

TEST(WaitTicks, WaitsTheGivenTicksWithoutChangingTheCount) {
  // Each count gets a rig of its own, and 0 checks that a wait of no ticks returns without waiting
  // for a full one.
  for (int16_t n : {0, 1, 19, 38, 255}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    ShellRig rig;
    const uint32_t before = rig.machine->clock().ReadTicks();
    rig.shell->WaitTicks(n);
    const uint32_t after = rig.machine->clock().ReadTicks();
    // If the wait reset the counter, the unsigned difference would become huge and break the upper
    // bound: from 5000 to 19 it is 4294962315. The one extra tick allowed there covers a tick that
    // passes between the readings and the wait.
    EXPECT_GE(after - before, static_cast<uint32_t>(n));
    EXPECT_LE(after - before, static_cast<uint32_t>(n) + 1);
  }
}

}  // namespace
}  // namespace shell_testing
