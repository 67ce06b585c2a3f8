// rarido's show, info and convert run as a user runs them, on a drive of
// pictures made by ImageMagick and netpbm at build time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/png_reader.h"
#include "tests/support/run_command.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;
using testing_support::ShellQuote;

// A drive holding the fixtures; rarido runs in a separate output folder.
struct PictureDrive {
  // Each test works on its own copy of the fixtures, so it may add, replace or age files on the
  // drive without touching the folder they come from or another test's run.
  PictureDrive() {
    fs::create_directories(C());
    fs::create_directories(Out());
    for (const auto& entry : fs::directory_iterator(PICTURE_FIXTURES)) fs::copy(entry.path(), C());
  }
  // The folder given to rarido as its drive; the names of pictures in the commands are looked up
  // here, and converted BMP, QBP and PAL files appear here too.
  fs::path C() const { return drive.Root() / "c"; }
  // The working folder of each run: PNG files, scripts, captures, golden pictures and reports are
  // host files, so their relative names end up here and not on the drive.
  fs::path Out() const { return drive.Root() / "out"; }
  // The shell enters Out() before rarido starts, which is what makes a plain "o.png" land there.
  // Only the two folders are quoted; the arguments go to the shell as they are, so a test must
  // quote special characters in them itself. The exit status is rarido's unless the cd fails.
  testing_support::CommandResult Rarido(const std::string& arguments) const {
    return RunCommand("cd " + ShellQuote(Out().string()) + " && " + RARIDO_EXECUTABLE + " " + arguments +
                      " --drive " + ShellQuote(C().string()));
  }
  // Lists one level of the folder by name. Comparing two such sets finds added, removed and
  // renamed files, but not a file whose bytes changed.
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  testing_support::TemporaryDrive drive;
};

// Reads in binary so that pictures compare byte for byte. A file that cannot be opened gives an
// empty string, so two missing files would compare equal; the tests check the exit status before
// they compare two outputs.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RaridoTool, RefusalsEndWithStatus1AndWriteNothing) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"show gif89_magick.gif --png o.png", "gif89_magick.gif: a GIF89a file"},
      {"show gif87_netpbm.gif pcx_planes_netpbm.pcx --png o.png", "pcx_planes_netpbm.pcx: 3 colour planes"},
      {"show missing.gif --png o.png", "missing.gif: no such file on the drive"},
      {"show ico_256_magick.ico --png o.png", "ico_256_magick.ico: 256 or more colours"},
      {"show bmp_24_netpbm.bmp --png o.png", "bmp_24_netpbm.bmp: 24-bit pixels are drawn on 15- and 16-bit"},
      {"convert pcx_planes_magick.pcx o.png", "pcx_planes_magick.pcx: 3 colour planes"},
      {"convert bmp_32_magick.bmp o.bmp", "bmp_32_magick.bmp: 32 bits per pixel"},
      {"convert missing.gif o.qbp", "missing.gif: no such file on the drive"},
      {"convert bmp_24_netpbm.bmp o.bmp", "o.bmp: the BMP writer needs a 4- or 8-bit screen"},
      {"info missing.gif", "missing.gif: no such file on the drive"},
  };
  // A new drive for each case keeps the output of one command from hiding or causing a failure in
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    PictureDrive d;
    const std::set<std::string> before = d.Names(d.C());
    const auto result = d.Rarido(c.arguments);
    EXPECT_EQ(result.status, 1) << result.output;
    // rfind with position 0 can match only at the start, so this is a prefix test: the message
    // must be the first thing printed, with nothing before it, while the rest of the line is left
    // open.
    EXPECT_EQ(result.output.rfind(c.message, 0), 0u) << result.output;
    EXPECT_EQ(d.Names(d.C()), before) << "the drive changed";
    EXPECT_TRUE(fs::is_empty(d.Out())) << "an output file was written";
  }
}

// The two old files stand in different folders because convert writes a BMP to the drive and a PNG
// to the working folder. Both conversions are ones the writer or the reader refuses, and the old
// bytes must survive each.
TEST(RaridoTool, AFailedConvertKeepsTheFileItWouldHaveReplaced) {
  PictureDrive d;
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // rarido runs.
  std::ofstream(d.C() / "old.bmp") << "old bytes";
  std::ofstream(d.Out() / "old.png") << "old bytes";
  EXPECT_EQ(d.Rarido("convert bmp_24_netpbm.bmp old.bmp").status, 1);
  EXPECT_EQ(d.Rarido("convert gif89_magick.gif old.png").status, 1);
  EXPECT_EQ(Contents(d.C() / "old.bmp"), "old bytes");
  EXPECT_EQ(Contents(d.Out() / "old.png"), "old bytes");
}

TEST(RaridoTool, ConvertWritesThePictureAndAQbpPalette) {
  PictureDrive d;
  const auto png = d.Rarido("convert gif87_netpbm.gif p.png");
  ASSERT_EQ(png.status, 0) << png.output;
  EXPECT_EQ(testing_support::ReadPng(d.Out() / "p.png").width, 33);

  const auto bmp = d.Rarido("convert gif87_netpbm.gif p.bmp");
  ASSERT_EQ(bmp.status, 0) << bmp.output;
  EXPECT_EQ(Contents(d.C() / "p.bmp").substr(0, 2), "BM");

  const auto qbp = d.Rarido("convert gif87_netpbm.gif p.qbp");
  ASSERT_EQ(qbp.status, 0) << qbp.output;
  EXPECT_EQ(qbp.output, "p.qbp: QBP holds no palette; its colours are in p.pal\n");
  EXPECT_EQ(Contents(d.C() / "p.qbp").substr(0, 8), "QBP V1.0");
  const std::string palette = Contents(d.C() / "p.pal");
  // 256 colours of three bytes each make 768. The size is asserted first because the loop below
  // indexes the string up to byte 767.
  ASSERT_EQ(palette.size(), 768u);
  // The GIF's global colour table of 256 entries, as 6-bit DAC values.
  const std::string gif = Contents(d.C() / "gif87_netpbm.gif");
  // Byte 10 of a GIF holds the flags of its screen: 0x80 says that a global colour table follows,
  // and the low three bits, here 7, give its size as 2 to the power 7 + 1, or 256 entries. A
  // smaller table would make the loop read past it into the picture data.
  ASSERT_EQ(gif[10] & 0x87, 0x87);
  // The table starts at byte 13, behind the 6-byte signature and the 7-byte screen descriptor. The
  // shift turns 8 bits into 6, so 255 becomes 63. The casts matter where char is signed: without
  // them 0xFF would be -1 and stay -1 when shifted.
  for (size_t i = 0; i < 768; ++i) {
    ASSERT_EQ(static_cast<uint8_t>(palette[i]), static_cast<uint8_t>(gif[13 + i]) >> 2) << "byte " << i;
  }

  // Back from QBP to PNG, with the colours of the palette beside it.
  const auto back = d.Rarido("convert p.qbp back.png");
  ASSERT_EQ(back.status, 0) << back.output;
  EXPECT_EQ(back.output, "p.qbp: its colours are taken from p.pal\n");
  // Same indices and the same palette: the same PNG.
  EXPECT_EQ(Contents(d.Out() / "back.png"), Contents(d.Out() / "p.png"));

  // Only the outputs were added: no temporary file is left.
  std::set<std::string> added = d.Names(d.C());
  // Taking the fixtures' names away leaves what the three conversions to the drive and the one
  // back from it added.
  for (const auto& entry : fs::directory_iterator(PICTURE_FIXTURES))
    added.erase(entry.path().filename().string());
  EXPECT_EQ(added, (std::set<std::string>{"p.bmp", "p.pal", "p.qbp"}));
}

TEST(RaridoTool, WarningsNameWhatIsNotDrawnAndTheRunGoesOn) {
  const struct {
    const char* arguments;
    const char* warning;
  } cases[] = {
      {"show gif_tall_netpbm.gif --png o.png", "gif_tall_netpbm.gif: warning: the image reaches row 499"},
      {"show gif_wide_netpbm.gif --mode 19 --png o.png",
       "gif_wide_netpbm.gif: warning: the 400 x 300 picture at (0, 0) does not fit the 320 x 200 screen"},
      {"show gif87_netpbm.gif --at 300 0 --mode 19 --png o.png", "does not fit the 320 x 200 screen"},
  };
  // In the last case of the table the picture is 33 pixels wide, so at column 300 it would reach
  // column 332 of a screen that ends at 319. It is still drawn as far as it fits, and the output
  // file must exist.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    PictureDrive d;
    const auto result = d.Rarido(c.arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    // The text may stand anywhere in the output, since the last warning is given without the file
    // name that comes before it.
    EXPECT_NE(result.output.find(c.warning), std::string::npos) << result.output;
    EXPECT_TRUE(fs::exists(d.Out() / "o.png"));
  }
}

TEST(RaridoTool, InfoSaysWhatItsNumbersMean) {
  PictureDrive d;
  const auto pcx = d.Rarido("info pcx_odd_netpbm.pcx");
  EXPECT_EQ(pcx.status, 0) << pcx.output;
  // The whole output is compared, so an extra line fails the test as well. A PCX has no version
  // that info can show, and the note in brackets explains the -2 to the reader.
  EXPECT_EQ(pcx.output, "VERSION=-2 (not in this format)\nBPP=8\nXLEN=33\nYLEN=21\n");
  // For a file that can be read but not drawn, info still prints the four values, then the reason,
  // and ends with status 1.
  const auto refused = d.Rarido("info gif89_magick.gif");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output,
            "VERSION=GIF89a\nBPP=8\nXLEN=33\nYLEN=21\n"
            "gif89_magick.gif: a GIF89a file: the library draws GIF87a files only\n");
  // Opening the stream creates the file, with no bytes in it. The last check of this test makes
  // sure that asking about it does not remove it.
  std::ofstream(d.C() / "empty.gif").flush();
  const auto empty = d.Rarido("info empty.gif");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.output, "empty.gif: the file is empty\n");
  EXPECT_TRUE(fs::exists(d.C() / "empty.gif")) << "info deleted the user's empty file";
}

TEST(RaridoTool, MachineOptionsStandBeforeOrAfterTheCommand) {
  PictureDrive d;
  const std::string drive = "--drive " + ShellQuote(d.C().string());
  // These commands are put together by hand because the Rarido helper can put the drive only at
  // the end.
  const std::string rarido = RARIDO_EXECUTABLE;
  const std::string forms[] = {
      rarido + " " + drive + " info gif87_netpbm.gif",
      rarido + " --log off " + drive + " info gif87_netpbm.gif",
      rarido + " info " + drive + " gif87_netpbm.gif",
      rarido + " info gif87_netpbm.gif " + drive,
  };
  for (const std::string& command : forms) {
    SCOPED_TRACE(command);
    const auto result = RunCommand(command);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "VERSION=GIF87a\nBPP=8\nXLEN=33\nYLEN=21\n");
  }
  // An option that is not a machine option does not get skipped in front of the command: it is
  // taken for the command itself. Wrong usage ends with status 2, where a refused picture gives 1.
  const auto unknown = RunCommand(rarido + " --png x.png info gif87_netpbm.gif");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.output.find("unknown command \"--png\""), std::string::npos) << unknown.output;
}

// The library's messages are code page 437; the terminal gets UTF-8.
TEST(RaridoTool, AProgramEndMessageReachesTheTerminalAsUtf8) {
  PictureDrive d;
  // The single quotes keep the shell from reading the ampersand as its background operator and
  // cutting the command in two.
  const auto show = d.Rarido("show gif87_netpbm.gif --mode '&H999' --png o.png --log off");
  EXPECT_NE(show.status, 0);
  EXPECT_EQ(show.output, "Grafik-Modus &H999 nicht verf\xC3\xBCgbar!\n");
  EXPECT_FALSE(fs::exists(d.Out() / "o.png"));
  // The text screen's mirror shows the same line, in UTF-8 too.
  const auto mirrored = d.Rarido("show gif87_netpbm.gif --mode '&H999' --png o.png --log plain");
  // In code page 437 the ü is the single byte 0x81, in UTF-8 the pair C3 BC. A 0x81 in the output
  // would mean that the line got through unconverted.
  EXPECT_EQ(mirrored.output.find('\x81'), std::string::npos) << mirrored.output;
}

TEST(RaridoTool, TheConsoleEndsAWaitForInputThatCannotCome) {
  PictureDrive d;
  std::ofstream(d.Out() / "wait.txt")
      << "SetGraphicsMode &H101\nkey a\nWaitKey 0\nkey b\nWaitKey 0\nWaitKey 0\n";
  const auto result = d.Rarido("run wait.txt");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "line 6: WaitKey waits for input and nothing is queued\n");

  std::ofstream(d.Out() / "left.txt") << "SetGraphicsMode 19\nkey a\nkey b\n";
  const auto left = d.Rarido("run left.txt");
  EXPECT_EQ(left.status, 0);
  EXPECT_EQ(left.output, "warning: 2 queued input commands from line 2 on were never used\n");
}

TEST(RaridoTool, TheConsoleCapturesItsRunAndComparesItsShots) {
  PictureDrive d;
  // Writes the script anew with an optional line just ahead of the queued shot. The golden
  // pictures are not touched by this, so later runs compare against those of the first.
  auto script = [&](const std::string& beforeLateShot) {
    std::ofstream(d.Out() / "box.txt")
        << "SetGraphicsMode 19\nDrawLine 10, 10, 100, 60, 4, \"BF\"\nshot box.png\n"
           "queue wait 3\n"
        << beforeLateShot
        << "queue shot late.png\nWaitKey 500\n"
           "DrawLine 10, 10, 100, 60, 2, \"BF\"\nWaitKey 500\n";
  };
  script("");
  const std::string run = "run box.txt --capture run.gif --expect golden";
  // Without --update-goldens a missing golden folder is an error and must not be created, or a
  // mistyped name would pass as a first run.
  const auto missing = d.Rarido(run);
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_NE(missing.output.find("the golden folder golden does not exist"), std::string::npos)
      << missing.output;
  EXPECT_FALSE(fs::exists(d.Out() / "golden"));

  const auto first = d.Rarido(run + " --update-goldens");
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("screens: 0 same, 0 differ, 2 new; 2 golden pictures written"),
            std::string::npos)
      << first.output;
  // identify prints one line for each frame of a GIF, so the number of newlines is the number of
  // frames.
  const auto frames = RunCommand("identify " + ShellQuote((d.Out() / "run.gif").string()));
  // The red box at the first poll, then the green one.
  EXPECT_EQ(std::count(frames.output.begin(), frames.output.end(), '\n'), 2) << frames.output;

  // Paints one pixel inside the box white in the golden picture of late.png only. The next run
  // must then find box.png the same and late.png off by exactly that pixel.
  ASSERT_EQ(
      RunCommand("convert " + ShellQuote((d.Out() / "golden" / "late.png").string()) +
                 " -fill white -draw 'point 50 50' " + ShellQuote((d.Out() / "golden" / "late.png").string()))
          .status,
      0);
  const auto second = d.Rarido(run + " --junit screens.xml --report report");
  EXPECT_EQ(second.status, 1) << second.output;
  // The report prints absolute paths, so the expected text is built from the absolute folder with
  // any dot parts removed.
  const std::string out = fs::absolute(d.Out()).lexically_normal().string();
  // The difference is printed twice, once on its own line and once below the totals, where the
  // paths of the three pictures follow it.
  EXPECT_EQ(second.output,
            "late.png: 1 pixel differs in (50, 50)-(50, 50)\n"
            "screens: 1 same, 1 differ, 0 new\n"
            "  late.png: 1 pixel differs in (50, 50)-(50, 50)\n"
            "    golden " +
                out +
                "/golden/late.png\n"
                "    actual " +
                out +
                "/late.actual.png\n"
                "    diff   " +
                out + "/late.diff.png\n");
  EXPECT_TRUE(fs::exists(d.Out() / "late.diff.png"));
  EXPECT_NE(Contents(d.Out() / "screens.xml").find("name=\"late.png\""), std::string::npos);
  EXPECT_NE(Contents(d.Out() / "report" / "index.html").find("late.png: 1 pixel differs"), std::string::npos);

  // A mask given before the queued shot hides the change from it.
  script("mask 40 40 60 60\n");
  // The golden picture still has its white pixel at (50, 50). The run can pass only because that
  // point lies within the masked area from (40, 40) to (60, 60).
  const auto masked = d.Rarido(run);
  EXPECT_EQ(masked.status, 0) << masked.output;
  EXPECT_EQ(masked.output, "screens: 2 same, 0 differ, 0 new\n");
  // The run before left this file, as checked above, so its absence shows that a shot that matches
  // again clears away its old difference picture.
  EXPECT_FALSE(fs::exists(d.Out() / "late.diff.png"));
}

// Two host files whose names differ only in case: info and show reach the
// one spelt as asked, and an empty twin is neither probed nor deleted.
TEST(RaridoTool, InfoAndShowReachTheFileSpeltAsAsked) {
  for (const bool emptyTwin : {true, false}) {
    SCOPED_TRACE(emptyTwin ? "an empty twin" : "a twin of another picture");
    PictureDrive d;
    // The test needs a host file system that tells upper from lower case; elsewhere a.gif and
    // A.GIF would be one file.
    fs::copy(d.C() / "gif87_netpbm.gif", d.C() / "a.gif");
    if (emptyTwin) {
      std::ofstream(d.C() / "A.GIF");
    } else {
      fs::copy(d.C() / "gif_wide_netpbm.gif", d.C() / "A.GIF");
    }
    const auto info = d.Rarido("info a.gif");
    ASSERT_EQ(info.status, 0) << info.output;
    // 33 x 21 is the size of the picture asked for; the twin has either no bytes or 400 x 300
    // pixels, so a mix-up cannot go unnoticed.
    EXPECT_NE(info.output.find("XLEN=33\nYLEN=21"), std::string::npos) << info.output;
    ASSERT_TRUE(fs::exists(d.C() / "A.GIF"));
    // The twin must keep its size as well as its place: 0 bytes, or those of the picture it was
    // copied from.
    EXPECT_EQ(fs::file_size(d.C() / "A.GIF"), emptyTwin ? 0u : fs::file_size(d.C() / "gif_wide_netpbm.gif"));
    ASSERT_EQ(d.Rarido("show a.gif --png twin.png").status, 0);
    ASSERT_EQ(d.Rarido("show gif87_netpbm.gif --png alone.png").status, 0);
    // alone.png is drawn from a file without a twin. Equal bytes show that the twin had no
    // influence on the drawing.
    EXPECT_EQ(Contents(d.Out() / "twin.png"), Contents(d.Out() / "alone.png"));
    if (!emptyTwin) {
      const auto other = d.Rarido("info A.GIF");
      EXPECT_NE(other.output.find("XLEN=400\nYLEN=300"), std::string::npos) << other.output;
    }
  }
}

// convert writes the picture and its palette before either takes its place,
// so the palette is never older than its picture; one that is older (a save
// cut short, another program's) gets a warning from show and info.
TEST(RaridoTool, APaletteOlderThanItsQbpGetsAWarning) {
  PictureDrive d;
  const auto convert = d.Rarido("convert gif87_netpbm.gif T.QBP");
  ASSERT_EQ(convert.status, 0) << convert.output;
  const fs::path picture = d.C() / "T.QBP", palette = d.C() / "T.pal";
  ASSERT_TRUE(fs::exists(picture) && fs::exists(palette));
  // Equal times are allowed, because two files written in quick succession can get the same time
  // stamp.
  EXPECT_GE(fs::last_write_time(palette), fs::last_write_time(picture));
  for (const auto& entry : fs::directory_iterator(d.C()))
    EXPECT_NE(entry.path().filename().string().rfind("~SAV", 0), 0u) << entry.path();
  const std::string warning = "T.QBP: warning: T.pal is older than the picture";
  // A fresh pair must stay silent in both commands; otherwise a warning that is printed every time
  // would pass the second half of the test.
  for (const char* command : {"show T.QBP --png t.png", "info T.QBP"}) {
    const auto fresh = d.Rarido(command);
    EXPECT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(fresh.output.find(warning), std::string::npos) << fresh.output;
  }
  // The time is set relative to the picture's own, a full hour back, so the result does not hang
  // on the clock's resolution or on how fast the test runs.
  fs::last_write_time(palette, fs::last_write_time(picture) - std::chrono::hours(1));
  for (const char* command : {"show T.QBP --png t.png", "info T.QBP"}) {
    const auto stale = d.Rarido(command);
    EXPECT_EQ(stale.status, 0) << stale.output;
    EXPECT_NE(stale.output.find(warning), std::string::npos) << stale.output;
  }
}

}  // namespace
