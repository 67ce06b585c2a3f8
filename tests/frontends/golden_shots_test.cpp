// The comparison of shots with golden pictures: outcomes, the files it leaves,
// the summary, the JUnit file and the HTML report.

#include "frontends/host/golden_shots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/host/picture_compare.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::ShellQuote;

// Checks picture comparison from the single pixel up to the files and reports a run leaves behind.
// Small frames built in memory go straight to ComparePictures and DifferencePicture, or are
// written as goldens into a temporary folder pair. The run tests then make a GoldenShots from
// settings, call Check for the shots and Finish once, and afterwards look at Failed, the report
// stream and both folders. The JUnit and HTML reports are read back by Python parsers, so the
// expectations rest on what another reader sees and not on the markup.
constexpr platform::Rgb kGrey{100, 100, 100}, kYellow{255, 255, 0};

// A paletted 4 x 3 frame, all index 1 (red) but for index 2 (red too) at (3, 2).
platform::Frame Paletted() {
  platform::Frame frame;
  frame.width = 4;
  frame.height = 3;
  frame.paletted = true;
  // Twelve indices are the 4 x 3 pixels row by row, so index 11 in the next line is 2 * 4 + 3, the
  // pixel at (3, 2).
  frame.indices.assign(12, 1);
  frame.indices[11] = 2;
  // Two indices share one colour so that a comparison by index would find a difference at (3, 2)
  // where a comparison by colour finds none.
  frame.palette[1] = frame.palette[2] = {200, 0, 0};
  // No pixel uses blue until a case sets one to index 3, which makes it differ from the red
  // golden.
  frame.palette[3] = {0, 0, 200};
  return frame;
}

// An RGB frame of one colour with the given pixels yellow.
platform::Frame Rgb(int width, int height, platform::Rgb colour,
                    const std::vector<std::pair<int, int>>& yellow = {}) {
  platform::Frame frame;
  frame.width = width;
  frame.height = height;
  for (int i = 0; i < width * height; ++i)
    frame.rgb.insert(frame.rgb.end(), {colour.red, colour.green, colour.blue});
  for (const auto& [x, y] : yellow) {
    // Pixels lie row by row, three bytes each, without padding: (4, 2) in a picture 6 wide starts
    // at byte (2 * 6 + 4) * 3 = 48. The coordinates are not checked, so a caller has to keep them
    // inside the frame.
    uint8_t* pixel = &frame.rgb[(static_cast<size_t>(y) * width + x) * 3];
    pixel[0] = kYellow.red;
    pixel[1] = kYellow.green;
    pixel[2] = kYellow.blue;
  }
  return frame;
}

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons need. A
// file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names of the files in a folder, sorted; none when it does not exist.
std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code passed in, a folder that does not exist gives an empty range instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order; sorting lets the result be compared with a
  // written list, which must be sorted too.
  std::sort(names.begin(), names.end());
  return names;
}

// The reports' text with the PNG reader's own words on a bad file, which are
// the PNG library's and its version's, taken out of their brackets.
std::string WithoutReaderWords(std::string text) {
  // The lead ends with the opening bracket, so the erased part starts right after it: "is not a
  // readable PNG (some words)" becomes "is not a readable PNG ()". Paths before the bracket stay
  // and are still compared.
  const std::string lead = "is not a readable PNG (";
  // The lead itself stays in the text, so the next search starts one character further on; from
  // the same place it would find the same lead for ever.
  for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
    const size_t open = at + lead.size();
    const size_t close = text.find(')', open);
    if (close != std::string::npos) text.erase(open, close - open);
  }
  return text;
}

// Returns the text from the first place where start occurs up to the end of that line, or nothing
// when it does not occur. The start need not stand at the beginning of a line.
std::string FirstLine(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  if (at == std::string::npos) return "";
  // Without a newline after it, find gives npos and the count becomes huge; substr cuts it down to
  // the rest of the text.
  return text.substr(at, text.find('\n', at) - at);
}

// Pixels that lie in just one of two pictures of unequal size count as different: against a golden
// 3 wide, column 3 of the 4 x 3 picture gives 3 pixels, and a golden with a fourth row gives 4.
// Masks apply there as well, so masking (3, 0) to (3, 1) leaves the one pixel at (3, 2).
TEST(GoldenShots, PicturesCompareByColourOutsideTheMasks) {
  const struct {
    const char* what;
    int x, y;           // a pixel of the actual picture set to index 3, or -1
    int width, height;  // the golden's size
    // Left, top, right and bottom, both ends included: {1, 1, 2, 2} covers the pixel at (2, 1),
    // while {0, 0, 1, 2} and {3, 0, 3, 2} leave column 2 open between them.
    std::vector<ShotMask> masks;
    long pixels;
    // Both ends are included here too, so a single pixel has equal corners. No difference is the
    // box {0, 0, -1, -1}, whose right is less than its left.
    std::vector<int> box;  // left, top, right, bottom
  } cases[] = {
      {"the same colours by other indices", -1, -1, 4, 3, {}, 0, {0, 0, -1, -1}},
      {"one pixel", 2, 1, 4, 3, {}, 1, {2, 1, 2, 1}},
      {"one pixel under a mask", 2, 1, 4, 3, {{1, 1, 2, 2}}, 0, {0, 0, -1, -1}},
      {"one pixel beside a mask", 2, 1, 4, 3, {{0, 0, 1, 2}, {3, 0, 3, 2}}, 1, {2, 1, 2, 1}},
      {"a golden one column narrower", -1, -1, 3, 3, {}, 3, {3, 0, 3, 2}},
      {"a golden one column narrower, half masked", -1, -1, 3, 3, {{3, 0, 3, 1}}, 1, {3, 2, 3, 2}},
      {"a golden one row taller", -1, -1, 4, 4, {}, 4, {0, 3, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Frame actual = Paletted();
    // The 4 is the width of the Paletted frame: (2, 1) is index 1 * 4 + 2 = 6.
    if (c.x >= 0) actual.indices[static_cast<size_t>(c.y) * 4 + c.x] = 3;
    const PictureDifference difference =
        ComparePictures(actual, Rgb(c.width, c.height, {200, 0, 0}), c.masks);
    EXPECT_EQ(difference.pixels, c.pixels);
    EXPECT_EQ((std::vector<int>{difference.left, difference.top, difference.right, difference.bottom}),
              c.box);
  }
}

// Takes the difference picture apart by coordinates. The three panels stand in one row, so a pixel
// of the pictures is found again at the same y and at x plus the start of its panel.
TEST(GoldenShots, TheDiffPictureIsGoldenActualAndDifferenceSideBySide) {
  // The whole background changed, from grey to black, and one pixel to yellow.
  const platform::Frame golden = Rgb(4, 3, kGrey);
  const platform::Frame actual = Rgb(4, 3, {0, 0, 0}, {{1, 1}});
  const platform::Frame diff = DifferencePicture(actual, golden, {{3, 2, 3, 2}});
  // Three panels need two gaps between them. The sizes are asserted, not expected, because the
  // pixel reads below depend on them.
  ASSERT_EQ(diff.width, 4 * 3 + 2 * kDiffPanelGap);
  ASSERT_EQ(diff.height, 3);
  // The actual panel starts after one panel and one gap, the difference panel after two of both,
  // hence twice the same offset.
  const int actualX = 4 + kDiffPanelGap, differenceX = 2 * actualX;
  EXPECT_EQ(diff.PixelColour(1, 1), kGrey) << "the golden panel";
  EXPECT_EQ(diff.PixelColour(4, 0), kDiffGapColour);
  EXPECT_EQ(diff.PixelColour(actualX + 1, 1), kYellow) << "the actual panel";
  EXPECT_EQ(diff.PixelColour(actualX, 0), (platform::Rgb{0, 0, 0}));
  // Changed pixels are magenta, brighter where the actual is: the yellow
  // pixel stands out of the black that replaced the grey.
  const platform::Rgb background = diff.PixelColour(differenceX, 0),
                      changed = diff.PixelColour(differenceX + 1, 1);
  EXPECT_EQ(background, (platform::Rgb{255, 0, 255}));
  EXPECT_EQ(changed.red, 255);
  EXPECT_EQ(changed.blue, 255);
  // Red and blue stay at 255 for a changed pixel and green carries the brightness: 0 where the
  // actual is black, over 150 where it is yellow.
  EXPECT_GT(changed.green, 150);
  // The background changed from grey to black at (3, 2) as well, so without the mask red would be
  // 255 here as it is at (0, 0).
  EXPECT_EQ(diff.PixelColour(differenceX + 3, 2).red, 0) << "a masked pixel is not marked";

  // Unchanged pixels are a dim grey, darker than any changed one.
  const platform::Frame same = DifferencePicture(golden, golden);
  // The golden compared with itself has no changed pixel, and differenceX still fits because the
  // panel sizes are the same.
  const platform::Rgb unchanged = same.PixelColour(differenceX, 0);
  EXPECT_EQ(unchanged.red, unchanged.green);
  EXPECT_LT(unchanged.red, 100);
}

// Needs ImageMagick's convert on the machine. The format goes into the shell command unquoted and
// right before the file name: "PNG8:" becomes the prefix of the output file, and the last entry
// splits into an option and a prefix.
TEST(GoldenShots, GoldenPicturesMadeByOtherToolsAreRead) {
  testing_support::TemporaryDrive folder;
  // ImageMagick's grey, grey with alpha, 16-bit and paletted PNGs of one colour.
  for (const char* format : {"PNG8:", "PNG24:", "PNG32:", "PNG48:", "-colorspace Gray PNG:"}) {
    SCOPED_TRACE(format);
    const std::string file = (folder.Root() / "golden.png").string();
    // The grey format gets a colour that is grey already, so nothing is lost in the conversion:
    // #808080 is 128 three times. The others get #C83C14, which is 200, 60, 20, three unlike
    // channels that would show a mix-up of their order.
    const std::string colour = std::string(format).find("Gray") != std::string::npos ? "#808080" : "#C83C14";
    ASSERT_EQ(RunCommand("convert -size 5x2 xc:'" + colour + "' " + format + ShellQuote(file)).status, 0);
    const platform::Frame golden = ReadPngPicture(file);
    ASSERT_EQ(golden.width, 5);
    ASSERT_EQ(golden.height, 2);
    const platform::Rgb expected =
        colour == "#808080" ? platform::Rgb{128, 128, 128} : platform::Rgb{200, 60, 20};
    // The last pixel of the 5 x 2 picture comes out right only if the reader steps correctly over
    // the first row.
    EXPECT_EQ(golden.PixelColour(4, 1), expected);
  }
}

// A golden folder and a shots folder, and a shot whose golden is as a case wants it.
enum class Golden { Same, Changed, Missing, Corrupt };

// The order of the members matters: golden and shots are built from root, so root has to be
// declared before them.
struct Folders {
  testing_support::TemporaryDrive root;
  fs::path golden = root.Root() / "golden";
  fs::path shots = root.Root() / "shots";
  // Every shot is the grey picture; a changed golden has 3 yellow pixels.
  platform::Frame shot = Rgb(6, 4, kGrey);

  // Both folders exist before a GoldenShots is made, since it refuses a missing golden folder
  // unless it is updating.
  Folders() {
    fs::create_directories(golden);
    fs::create_directories(shots);
  }
  // Writes the golden for one shot in the given state. Missing matches none of the conditions, so
  // no file is made for it.
  void Prepare(const std::string& name, Golden state) const {
    const fs::path file = golden / name;
    if (state == Golden::Same) platform::WritePng(shot, file);
    // The three yellow pixels give the numbers the reports are checked for: 3 pixels in the box
    // from (1, 1) to (5, 3).
    if (state == Golden::Changed) platform::WritePng(Rgb(6, 4, kGrey, {{1, 1}, {4, 2}, {5, 3}}), file);
    // A PNG cut short after its header: libpng would complain on its own.
    if (state == Golden::Corrupt) {
      platform::WritePng(shot, file);
      // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep the header whole
      // and end 7 bytes into what follows.
      fs::resize_file(file, 40);
    }
  }
  // Other settings keep their defaults. The caller gets its own copy to change, so the folders can
  // hand out settings more than once.
  GoldenSettings Settings() const {
    GoldenSettings settings;
    settings.goldenFolder = golden;
    settings.shotsFolder = shots;
    return settings;
  }
};

TEST(GoldenShots, OutcomesAndTheFilesTheyLeave) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, Golden>> shots;
    // Strict decides whether a missing golden fails the run; update writes the missing and changed
    // goldens, and the run then passes although it counted differences.
    bool strict, update;
    long maxDiffPixels;
    bool failed;
    std::string summary;
    std::vector<std::string> goldenAfter;  // the golden folder's files
    // Files sorts the names, so this list and goldenAfter have to be in sorted order.
    std::vector<std::string> shotsAfter;   // the files beside the shots
  } cases[] = {
      {"strict, a missing golden: the golden folder stays as it was",
       {{"new.png", Golden::Missing}},
       true,
       false,
       0,
       true,
       "screens: 0 same, 0 differ, 1 new",
       {},
       {"new.new.png"}},
      {"a missing golden passes with a notice",
       {{"new.png", Golden::Missing}},
       false,
       false,
       0,
       false,
       "screens: 0 same, 0 differ, 1 new",
       {},
       {"new.new.png"}},
      {"a pass after a failure leaves nothing of it",
       {{"a.png", Golden::Same}},
       true,
       false,
       0,
       false,
       "screens: 1 same, 0 differ, 0 new",
       {"a.png"},
       {}},
      {"a difference",
       {{"a.png", Golden::Same}, {"b.png", Golden::Changed}},
       false,
       false,
       0,
       true,
       "screens: 1 same, 1 differ, 0 new",
       {"a.png", "b.png"},
       {"b.actual.png", "b.diff.png"}},
      {"a corrupt golden among good ones: the others are still compared",
       {{"a.png", Golden::Same}, {"bad.png", Golden::Corrupt}, {"c.png", Golden::Changed}},
       false,
       false,
       0,
       true,
       "screens: 1 same, 2 differ, 0 new",
       {"a.png", "bad.png", "c.png"},
       {"bad.actual.png", "c.actual.png", "c.diff.png"}},
      {"update writes exactly the missing and the changed ones",
       {{"a.png", Golden::Same}, {"b.png", Golden::Changed}, {"new.png", Golden::Missing}},
       true,
       true,
       0,
       false,
       "screens: 1 same, 1 differ, 1 new; 2 golden pictures written",
       {"a.png", "b.png", "new.png"},
       {}},
      {"3 differing pixels, 3 allowed",
       {{"b.png", Golden::Changed}},
       false,
       false,
       3,
       false,
       "screens: 1 same (1 within the 3 differing pixels allowed), 0 differ, 0 new",
       {"b.png"},
       {}},
      {"3 differing pixels, 2 allowed",
       {{"b.png", Golden::Changed}},
       false,
       false,
       2,
       true,
       "screens: 0 same, 1 differ, 0 new",
       {"b.png"},
       {"b.actual.png", "b.diff.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Folders folders;
    std::map<std::string, std::string> goldenBefore;
    for (const auto& [name, state] : c.shots) {
      folders.Prepare(name, state);
      // A missing golden reads as an empty string here, and the comparison further down leaves it
      // out.
      goldenBefore[name] = ReadBytes(folders.golden / name);
      // What an earlier failing run left.
      const std::string stem = fs::path(name).stem().string();
      // The leftovers of three kinds are planted for each shot, whatever the case expects. A case
      // with an empty shotsAfter therefore shows that they were removed and not just that nothing
      // was written.
      for (const char* left : {".actual.png", ".diff.png", ".new.png"}) {
        std::ofstream(folders.shots / (stem + left)) << "stale";
      }
    }
    GoldenSettings settings = folders.Settings();
    settings.strict = c.strict;
    settings.update = c.update;
    settings.maxDiffPixels = c.maxDiffPixels;
    std::ostringstream report;
    GoldenShots golden(settings, report);
    // Check takes the same grey picture for each name; what makes the outcomes differ is the
    // golden that Prepare wrote.
    for (const auto& [name, state] : c.shots) golden.Check(folders.shot, name);
    golden.Finish();
    EXPECT_EQ(golden.Failed(), c.failed);
    EXPECT_EQ(FirstLine(report.str(), "screens: "), c.summary) << report.str();
    EXPECT_EQ(report.str().find("libpng"), std::string::npos) << report.str();
    EXPECT_EQ(Files(folders.golden), c.goldenAfter);
    EXPECT_EQ(Files(folders.shots), c.shotsAfter);
    // The expected names were there as stale files before the run, so the list of names alone
    // would not show that the run wrote them.
    for (const std::string& left : c.shotsAfter) {
      EXPECT_NE(ReadBytes(folders.shots / left), "stale") << left << " was not written anew";
    }
    for (const auto& [name, state] : c.shots) {
      // An update leaves a golden that is the same alone, so its bytes must stay as they were. The
      // missing and changed ones are read back and compared by colour.
      const bool rewritten = c.update && state != Golden::Same;
      if (!rewritten && state != Golden::Missing) {
        EXPECT_EQ(ReadBytes(folders.golden / name), goldenBefore[name]) << name << " changed";
      }
      if (rewritten) {
        EXPECT_EQ(ComparePictures(folders.shot, ReadPngPicture(folders.golden / name)).pixels, 0) << name;
      }
    }
  }
}

TEST(GoldenShots, TheSummaryNamesThePathsOfWhatDiffersOrIsNew) {
  Folders folders;
  // Nothing is prepared for new.png, which makes it a shot without a golden.
  folders.Prepare("b.png", Golden::Changed);
  std::ostringstream report;
  GoldenShots golden(folders.Settings(), report);
  golden.Check(folders.shot, "b.png");
  golden.Check(folders.shot, "new.png");
  golden.Finish();
  // The report prints absolute paths, so the expected text is built from absolute ones too.
  const fs::path shots = fs::absolute(folders.shots), goldens = fs::absolute(folders.golden);
  // The whole text is compared, so order and spacing count. A finding appears twice: first as a
  // line of its own, then under the summary together with its paths. A new shot is listed there
  // even though it does not fail this run, which is not strict.
  EXPECT_EQ(report.str(),
            "b.png: 3 pixels differ in (1, 1)-(5, 3)\n"
            "new.png: no golden picture yet; the shot is " +
                (shots / "new.new.png").string() +
                "\n"
                "screens: 0 same, 1 differ, 1 new\n"
                "  b.png: 3 pixels differ in (1, 1)-(5, 3)\n"
                "    golden " +
                (goldens / "b.png").string() +
                "\n"
                "    actual " +
                (shots / "b.actual.png").string() +
                "\n"
                "    diff   " +
                (shots / "b.diff.png").string() +
                "\n"
                "  new.png: no golden picture yet\n"
                "    golden " +
                (goldens / "new.png").string() +
                " (none yet)\n"
                "    actual " +
                (shots / "new.new.png").string() + "\n");
}

TEST(GoldenShots, AGoldenFolderThatIsMissingOrTheShotsFolderIsAnError) {
  const struct {
    const char* what;
    bool update;
    bool sameAsShots;
    const char* said;  // empty: no error
  } cases[] = {
      {"missing", false, false,
       "does not exist: check its name, or write it from the shots with --update-goldens"},
      {"missing, updating: made when a golden is written", true, false, ""},
      {"the shots folder", false, true, "is the shots folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TemporaryDrive root;
    GoldenSettings settings;
    settings.goldenFolder = c.sameAsShots ? root.Root() : root.Root() / "mistyped";
    settings.shotsFolder = root.Root();
    settings.update = c.update;
    std::ostringstream report;
    // An empty text means that no error is expected; the dereference looks at its first character.
    if (*c.said) {
      // The error comes from the constructor, so a mistyped folder name stops the run before the
      // first shot is checked.
      try {
        GoldenShots golden(settings, report);
        ADD_FAILURE() << "accepted";
      } catch (const GoldenFolderError& error) {
        EXPECT_NE(std::string(error.what()).find(settings.goldenFolder.string() + " "), std::string::npos);
        EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
      }
      // A refusal must not make the folder, or the next run with the same mistyped name would be
      // accepted.
      EXPECT_FALSE(fs::exists(root.Root() / "mistyped"));
      continue;
    }
    GoldenShots golden(settings, report);
    golden.Check(Paletted(), "first.png");
    EXPECT_FALSE(golden.Failed());
    // When updating, the folder is made along with the first golden, so its absence at the start
    // is no error.
    EXPECT_TRUE(fs::exists(root.Root() / "mistyped" / "first.png"));
  }
}

// Runs Debian's python3 on a program given as text; its standard output.
testing_support::CommandResult Python(const fs::path& folder, const std::string& program) {
  // The name read.py is fixed because the programs find their folder by cutting or replacing it in
  // sys.argv[0].
  const fs::path file = folder / "read.py";
  // The temporary stream is closed at the end of this statement, so the program is completely on
  // disk before Python starts.
  std::ofstream(file) << program;
  // Standard error is joined to the output, so that a traceback shows up in the message of the
  // failing assertion.
  return RunCommand("/usr/bin/python3 " + ShellQuote(file.string()) + " 2>&1");
}

// The shots of a failing run: one the same, one differing, one with an
// unreadable golden, one new (failing: strict).
struct FailingRun {
  // Settings is initialised from folders, so folders has to stay the first member.
  Folders folders;
  GoldenSettings settings = folders.Settings();
  std::ostringstream report;

  // The whole run happens in the constructor. The GoldenShots is gone when it returns, and the
  // tests work on the files and folders it left.
  FailingRun() {
    folders.Prepare("same.png", Golden::Same);
    folders.Prepare("b.png", Golden::Changed);
    folders.Prepare("bad.png", Golden::Corrupt);
    settings.strict = true;
    // The & has to be escaped in the XML and must come back as a plain character when the file is
    // parsed.
    settings.suite = "demo & co";
    // Folders makes no "out" folder, so writing the JUnit file includes making its parent.
    settings.junit = folders.root.Root() / "out" / "screens.xml";
    settings.report = folders.root.Root() / "report";
    GoldenShots golden(settings, report);
    // This order is the order of the cases in both reports. No golden was prepared for new.png.
    for (const char* name : {"same.png", "b.png", "bad.png", "new.png"}) golden.Check(folders.shot, name);
    golden.Finish();
  }
};

TEST(GoldenShots, TheJunitFileReadsBackAsOneCaseAShot) {
  FailingRun run;
  const auto read = Python(run.folders.root.Root(), R"(
import sys
from junitparser import JUnitXml, Failure, Error
xml = JUnitXml.fromfile(sys.argv[0].replace('read.py', 'out/screens.xml'))
for suite in xml:
    print('suite', suite.name, suite.tests, suite.failures, suite.errors)
    for case in suite:
        kinds = [type(result).__name__ + ': ' + (result.message or '') for result in case.result]
        print(case.classname, case.name, kinds)
        for result in case.result:
            print(result.text.strip().replace('\n', ' | '))
)");
  // The program needs the junitparser module; without it the status is not 0 and the output says
  // so.
  ASSERT_EQ(read.status, 0) << read.output;
  const std::string shots = fs::absolute(run.folders.shots).string();
  const std::string goldens = fs::absolute(run.folders.golden).string();
  // Of the 4 cases, b.png and the new shot under strict are the 2 failures, and the unreadable
  // golden is the 1 error. It has no diff path, as there was no golden picture to compare with.
  EXPECT_EQ(WithoutReaderWords(read.output),
            "suite demo & co 4 2 1\n"
            "demo & co same.png []\n"
            "demo & co b.png ['Failure: 3 pixels differ in (1, 1)-(5, 3)']\n"
            "golden: " +
                goldens + "/b.png | actual: " + shots + "/b.actual.png | diff: " + shots +
                "/b.diff.png\n"
                "demo & co bad.png ['Error: the golden picture cannot be read: " +
                goldens +
                "/bad.png is not a readable PNG ()']\n"
                "golden: " +
                goldens + "/bad.png | actual: " + shots +
                "/bad.actual.png\n"
                "demo & co new.png ['Failure: no golden picture yet']\n"
                "golden: " +
                goldens + "/new.png | actual: " + shots + "/new.new.png\n");
}

TEST(GoldenShots, TheHtmlReportHoldsThePicturesOfEachShotThatFailed) {
  FailingRun run;
  const fs::path pictures = run.folders.root.Root() / "pictures";
  // The Python program opens its output files in this folder and does not make it. It cuts 22
  // characters off a source, the length of "data:image/png;base64,", and decodes the rest.
  fs::create_directories(pictures);
  // Each embedded picture is written out as SECTION-CLASS.png.
  const auto read = Python(run.folders.root.Root(), R"(
import base64, sys
from html.parser import HTMLParser
folder = sys.argv[0].replace('read.py', '')
class Reader(HTMLParser):
    section = 0
    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if tag == 'section':
            self.section += 1
        if tag == 'img':
            name = '%d-%s' % (self.section, attributes['class'])
            source = attributes.get('src', '')
            if source.startswith('data:image/png;base64,'):
                open(folder + 'pictures/' + name + '.png', 'wb').write(base64.b64decode(source[22:]))
            print(name, 'embedded' if source else 'set by the page')
        if tag == 'button':
            print('%d-button' % self.section)
    def handle_data(self, data):
        if self.lasttag == 'h2' and data.strip():
            print(data.strip())
Reader().feed(open(folder + 'report/index.html', encoding='utf-8').read())
)");
  ASSERT_EQ(read.status, 0) << read.output;
  // The shot that was the same gets no section, so b.png is number 1, bad.png 2 and new.png 3.
  // Without a readable golden a section holds just the actual picture. The flip picture has no
  // source in the markup, which the program prints as "set by the page".
  EXPECT_EQ(WithoutReaderWords(read.output),
            "b.png: 3 pixels differ in (1, 1)-(5, 3)\n"
            "1-golden embedded\n1-actual embedded\n1-button\n1-flip set by the page\n1-diff embedded\n"
            "bad.png: the golden picture cannot be read: " +
                fs::absolute(run.folders.golden).string() +
                "/bad.png is not a readable PNG ()\n"
                "2-actual embedded\n"
                "new.png: no golden picture yet\n"
                "3-actual embedded\n");
  const fs::path& shots = run.folders.shots;
  const std::map<std::string, fs::path> embedded = {{"1-golden", run.folders.golden / "b.png"},
                                                    {"1-actual", shots / "b.actual.png"},
                                                    {"1-diff", shots / "b.diff.png"},
                                                    {"2-actual", shots / "bad.actual.png"},
                                                    {"3-actual", shots / "new.new.png"}};
  for (const auto& [picture, file] : embedded) {
    SCOPED_TRACE(picture);
    // The report carries the bytes of the files themselves, so the pictures match without any
    // decoding.
    EXPECT_EQ(ReadBytes(pictures / (picture + ".png")), ReadBytes(file));
  }
}

TEST(GoldenShots, AReportThatCannotBeWrittenFailsTheRun) {
  Folders folders;
  folders.Prepare("a.png", Golden::Same);
  // A plain file stands where the JUnit path needs a folder. That fails whatever the user's
  // permissions are, unlike a write-protected folder.
  std::ofstream(folders.root.Root() / "file") << "not a folder";
  GoldenSettings settings = folders.Settings();
  settings.junit = folders.root.Root() / "file" / "screens.xml";
  std::ostringstream report;
  GoldenShots golden(settings, report);
  golden.Check(folders.shot, "a.png");
  golden.Finish();
  EXPECT_TRUE(golden.Failed());
  // The reason for the failure follows the summary as a second line starting with "screens: ",
  // since the summary alone reads like a pass.
  EXPECT_NE(report.str().find("screens: 1 same, 0 differ, 0 new\nscreens: "), std::string::npos)
      << report.str();
}

}  // namespace
}  // namespace rarido::host
