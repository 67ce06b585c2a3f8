// The context a program of its own runs the library in, and what a program
// reads of the opaque library: every way a run can end comes back as its
// result, and the state stays from one run to the next.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "rarido/rarido.h"
#include "tests/support/png_reader.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::TemporaryDrive;

// One way for a run to end: the program to run, and the status and message that Run must hand back
// for it.
struct EndCase {
  const char* name;
  rarido::Program program;
  int status;
  std::string message;
};

TEST(Context, GivesEveryEndOfARunAsItsResult) {
  // A plain return gives status 0; the other three give 1. The unclosed bracket makes GetTagValue
  // itself end the program, the runtime_error's what() text becomes the message, and the thrown
  // int has no what(), so a fixed sentence stands in.
  const EndCase cases[] = {
      {"returns", [](rarido::Library&) {}, 0, ""},
      {"program end", [](rarido::Library& lib) { rarido::GetTagValue(lib, "[NAME=OK", "NAME"); }, 1,
       "Property text error: the item NAME has no closing ]"},
      {"own exception", [](rarido::Library&) { throw std::runtime_error("the slides are missing"); }, 1,
       "the slides are missing"},
      {"no std::exception", [](rarido::Library&) { throw 42; }, 1,
       "the program ended by an exception that is not a std::exception"},
  };
  // Each case gets a drive and a context of its own, so that the way one run ended cannot colour
  // the next.
  for (const EndCase& test : cases) {
    SCOPED_TRACE(test.name);
    TemporaryDrive drive;
    rarido::Context context(drive.Root());
    const rarido::ProgramResult result = context.Run(test.program);
    EXPECT_EQ(result.status, test.status);
    EXPECT_EQ(result.message, test.message);
  }
}

TEST(Context, RunsNothingOnAMissingDrive) {
  const TemporaryDrive drive;
  // The parent folder exists and only this last part is absent, since nothing here creates it.
  const std::filesystem::path missing = drive.Root() / "gone";
  rarido::Context context(missing);
  bool ran = false;
  const rarido::ProgramResult result = context.Run([&](rarido::Library&) { ran = true; });
  EXPECT_FALSE(ran);
  // Status 2 tells a run that could not start from a program that ended by an error, which gives
  // 1.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.message, "the drive folder " + missing.string() + " does not exist");
}

TEST(Context, KeepsTheScreenFromOneRunToTheNext) {
  TemporaryDrive drive;
  rarido::Context context(drive.Root());
  context.Run([](rarido::Library& lib) {
    rarido::SetGraphicsMode(lib, rarido::ScreenMode::Vga320x200x256);
    rarido::PutPixel(lib, 10, 20, 42);
  });
  int16_t colour = 0;
  // This run sets no mode, so it reads 42 only if both the mode and the pixel outlived the first
  // run.
  context.Run([&](rarido::Library& lib) { rarido::GetPixel(lib, 10, 20, colour); });
  EXPECT_EQ(colour, 42);

  rarido::Context moved = std::move(context);
  // Back to 0, or the 42 from the read before would let the check pass even if the move had lost
  // the screen.
  colour = 0;
  moved.Run([&](rarido::Library& lib) { rarido::GetPixel(lib, 10, 20, colour); });
  EXPECT_EQ(colour, 42);
  // The moved-from context must still answer Run, with an error status.
  EXPECT_EQ(context.Run([](rarido::Library&) {}).status, 1);  // NOLINT(bugprone-use-after-move)
}

TEST(Context, WritesTheVisiblePageAsAScreenshot) {
  TemporaryDrive drive;
  rarido::Context context(drive.Root());
  const std::filesystem::path file = drive.Root() / "screen.png";
  std::string error;
  EXPECT_FALSE(context.WriteScreenshot(file, error));
  EXPECT_EQ(error, "nothing has run yet: the screen is made by the first Run");

  context.Run([](rarido::Library& lib) {
    rarido::SetGraphicsMode(lib, rarido::ScreenMode::Vga320x200x256);
    rarido::PutPixel(lib, 3, 4, 99);
  });
  // Asserted, because the checks below need the written file.
  ASSERT_TRUE(context.WriteScreenshot(file, error)) << error;
  const testing_support::PngImage png = testing_support::ReadPng(file);
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  // Index is compared with the pixel's colour number, which means something only in a paletted
  // image.
  ASSERT_TRUE(png.paletted);
  EXPECT_EQ(png.Index(3, 4), 99);
  // The right-hand neighbour was not drawn, so a 0 here shows that the pixel landed in one column
  // only.
  EXPECT_EQ(png.Index(4, 4), 0);

  // Emptied so that text found afterwards can only come from the failing call below.
  error.clear();
  EXPECT_FALSE(context.WriteScreenshot(drive.Root() / "no-such-folder" / "screen.png", error));
  EXPECT_FALSE(error.empty());
}

TEST(Context, TellsWhatAProgramReadsOfTheLibrary) {
  TemporaryDrive drive;
  rarido::Context context(drive.Root());
  const rarido::ProgramResult result = context.Run([](rarido::Library& lib) {
    // No mode has been set in this context yet, so the sizes read as 0.
    EXPECT_EQ(rarido::ScreenWidth(lib), 0);
    EXPECT_EQ(rarido::BitsPerPixel(lib), 0);
    EXPECT_FALSE(rarido::IsDriverMode(lib));

    rarido::SetGraphicsMode(lib, rarido::ScreenMode::Vesa640x480x64k);
    EXPECT_EQ(rarido::ScreenWidth(lib), 640);
    EXPECT_EQ(rarido::ScreenHeight(lib), 480);
    EXPECT_EQ(rarido::BitsPerPixel(lib), 16);
    EXPECT_TRUE(rarido::IsDriverMode(lib));

    EXPECT_FALSE(rarido::CursorVisible(lib));
    rarido::MouseCommand(lib, rarido::MouseAction::On);
    EXPECT_TRUE(rarido::CursorVisible(lib));
    rarido::MouseCommand(lib, rarido::MouseAction::Off);
    EXPECT_FALSE(rarido::CursorVisible(lib));

    EXPECT_EQ(rarido::FocusedControl(lib), "");
    rarido::FormCommand(lib, rarido::FormAction::New, "[NAME=MAIN] [X=10] [Y=10] [XLEN=300] [YLEN=200]");
    rarido::CtrlCommand(lib, rarido::ControlAction::New,
                        "[NAME=ok] [FORM=MAIN] [X=10] [Y=10] [XLEN=80] [YLEN=24]");
    rarido::CtrlCommand(lib, rarido::ControlAction::New,
                        "[NAME=CANCEL] [FORM=MAIN] [X=100] [Y=10] [XLEN=80]");
    rarido::FormCommand(lib, rarido::FormAction::Set, "MAIN");
    rarido::CtrlCommand(lib, rarido::ControlAction::SetTab, "CANCEL");
    EXPECT_EQ(rarido::FocusedControl(lib), "CANCEL");
    // CANCEL was made last, so the next tab stop wraps round to the first control.
    rarido::CtrlCommand(lib, rarido::ControlAction::SetNextTab);
    EXPECT_EQ(rarido::FocusedControl(lib), "ok");  // as it was made
    rarido::CtrlCommand(lib, rarido::ControlAction::SetTab, "");
    EXPECT_EQ(rarido::FocusedControl(lib), "");
  });
  // An error inside the lambda would end the run early and skip its remaining checks; only the
  // status shows that.
  EXPECT_EQ(result.status, 0) << result.message;
}

}  // namespace
