/*
 * Checks what a graphics mode switch leaves behind in the library state, the video hardware, the
 * mouse range and the driver buffer, and how it ends the program when the mode cannot be set. A
 * table of modes covers standard modes and driver modes of 8, 15 and 16 bits per pixel. The later
 * tests cover repeated switches, the palette, the driver image, pages and clip windows.
 * SetGraphicsMode normally comes first, since most of the values checked are derived from the
 * mode; one test deliberately calls the page and clip functions without it.
 */
#include <gtest/gtest.h>

#include "library/device/device.h"
#include "library/device/driver_image.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "tests/device/device_fixture.h"

namespace {

using device_test::DeviceMachine;

struct ModeCase {
  int16_t mode;
  uint16_t granularityKB;
  // For driver modes, extraPixelBytes is the bytes per pixel minus one, bankStep is 64 divided by
  // the granularity (4 KB gives 16), and bytesPerLine is the width times the bytes per pixel (640
  // x 2 = 1280).
  int16_t width, height, bitsPerPixel, windowGranularity, extraPixelBytes, bankStep, bytesPerLine;
  int16_t light, shadow, face, caption, textColour;
  uint16_t biosMode;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c) { return out << "mode " << c.mode; }

class ModeFields : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeFields, SetGraphicsModeFillsTheState) {
  const ModeCase& c = GetParam();
  rarido::platform::VideoSettings video;
  video.granularityKB = c.granularityKB;
  DeviceMachine m(video);
  rarido::SetGraphicsMode(m.lib, c.mode);
  const rarido::GraphicsState& gs = m.lib.gs;
  EXPECT_EQ(gs.mode, c.mode);
  EXPECT_EQ(gs.graphicsOn, 1);
  EXPECT_EQ(gs.screenWidth, c.width);
  EXPECT_EQ(gs.screenHeight, c.height);
  EXPECT_EQ(gs.bitsPerPixel, c.bitsPerPixel);
  EXPECT_EQ(gs.visualPage, 0);
  EXPECT_EQ(gs.activePage, 0);
  if (c.bitsPerPixel != 4) {  // standard modes leave the driver's fields alone
    EXPECT_EQ(gs.windowGranularity, c.windowGranularity);
    EXPECT_EQ(gs.extraPixelBytes, c.extraPixelBytes);
    EXPECT_EQ(gs.bankStep, c.bankStep);
    EXPECT_EQ(gs.bytesPerLine, c.bytesPerLine);
    EXPECT_EQ(gs.currentBank, 0);
    EXPECT_EQ(gs.activePageTop, 0);
  }
  EXPECT_EQ(m.video().Mode(), c.biosMode);
  EXPECT_EQ(gs.clipLeft, 0);
  EXPECT_EQ(gs.clipTop, 0);
  EXPECT_EQ(gs.clipRight, c.width - 1);
  EXPECT_EQ(gs.clipBottom, c.height - 1);
  EXPECT_EQ(gs.monoForeColour, 1);
  EXPECT_EQ(gs.monoBackColour, 0);
  EXPECT_EQ(gs.textColour, c.textColour);
  EXPECT_EQ(gs.textBackground, 0);
  EXPECT_EQ(gs.textOpaque, 1);
  EXPECT_EQ(gs.glyphHeight, 16);
  EXPECT_EQ(m.lib.lightColour, c.light);
  EXPECT_EQ(m.lib.shadowColour, c.shadow);
  EXPECT_EQ(m.lib.faceColour, c.face);
  EXPECT_EQ(m.lib.captionColour, c.caption);
  EXPECT_EQ(m.lib.regs.bp, rarido::kGraphicsStateOffset);
  EXPECT_EQ(m.lib.driverInstallMarker, 0);
  // The 8-bit driver only for 8 bits per pixel; standard modes get the 16-bit one.
  const auto variant = c.bitsPerPixel == 8 ? rarido::driver::DriverVariant::EightBit
                                           : rarido::driver::DriverVariant::SixteenBit;
  // The entry table starts 9 bytes into the driver buffer with two bytes per function, so function
  // 5 is at offset 19.
  const rarido::platform::FarAddress entry5{rarido::platform::kProgramDataSegment,
                                            static_cast<uint16_t>(rarido::kDriverBufferOffset + 9 + 2 * 5)};
  EXPECT_EQ(m.machine().memory().Read16(entry5), rarido::driver::DispatchEntry(variant, 5));
  // The mouse range keeps the whole 10 x 14 arrow on the screen.
  EXPECT_EQ(m.machine().mouse().MinX(), 0);
  // The limit is the right clip edge minus the arrow width minus 1: at width 320 that is 319 - 10
  // - 1 = 308. The bottom works alike with 14: at height 200 it is 199 - 14 - 1 = 184.
  EXPECT_EQ(m.machine().mouse().MaxX(), c.width - 12);
  EXPECT_EQ(m.machine().mouse().MinY(), 0);
  EXPECT_EQ(m.machine().mouse().MaxY(), c.height - 16);
}

// Colours from 0x8000 up do not fit int16_t and would be a narrowing error inside the braces; the
// cast stores 0xFFFF as -1, which is how the state holds it.
constexpr int16_t kW16 = static_cast<int16_t>(0xFFFF);
constexpr int16_t kFace16 = static_cast<int16_t>(0xAD55);

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeFields,
    testing::Values(
        ModeCase{19, 64, 320, 200, 8, 64, 0, 1, 320, 15, 8, 7, 1, 15, 0x13},
        ModeCase{18, 64, 640, 480, 4, 0, 0, 0, 0, 15, 8, 7, 1, 15, 0x12},
        ModeCase{9, 64, 640, 350, 4, 0, 0, 0, 0, 15, 8, 7, 1, 15, 0x10},
        ModeCase{8, 64, 640, 200, 4, 0, 0, 0, 0, 15, 8, 7, 1, 15, 0x0E},
        ModeCase{0x101, 64, 640, 480, 8, 64, 0, 1, 640, 15, 8, 7, 1, 15, 0x101},
        ModeCase{0x101, 4, 640, 480, 8, 4, 0, 16, 640, 15, 8, 7, 1, 15, 0x101},
        ModeCase{0x110, 64, 640, 480, 15, 64, 1, 1, 1280, 0x7FFF, 0x294A, 0x56B5, 0x15, 0x7FFF, 0x110},
        ModeCase{0x111, 64, 640, 480, 16, 64, 1, 1, 1280, kW16, 0x528A, kFace16, 0x15, kW16, 0x111}));

TEST(ModeSetup, ASecondSwitchRepeatsTheWholeSequence) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  rarido::SetClipWindow(m.lib, 5, 5, 50, 50);
  // These values are planted so that the second switch has something to overwrite. 99 is not a
  // multiple of 4, so it can never equal a DAC value times four.
  m.lib.focusIndex = 3;
  m.lib.gs.palette[0] = 99;
  rarido::SetGraphicsMode(m.lib, 0x111);
  EXPECT_EQ(m.lib.gs.clipRight, 639);
  EXPECT_EQ(m.lib.gs.clipBottom, 479);
  EXPECT_EQ(m.lib.focusIndex, 0);
  EXPECT_EQ(m.lib.gs.palette[0], m.video().DacEntry(0).red * 4);
  EXPECT_EQ(m.lib.lightColour, static_cast<int16_t>(0xFFFF));
  const rarido::platform::FarAddress entry5{rarido::platform::kProgramDataSegment,
                                            static_cast<uint16_t>(rarido::kDriverBufferOffset + 9 + 2 * 5)};
  EXPECT_EQ(m.machine().memory().Read16(entry5),
            rarido::driver::DispatchEntry(rarido::driver::DriverVariant::SixteenBit, 5));
}

TEST(ModeSetup, DepthsTheDriverDoesNotKnowAreSetWithoutComplaint) {
  DeviceMachine m;
  m.lib.lightColour = 42;
  rarido::SetGraphicsMode(m.lib, 0x112);  // 640 x 480, 24 bits
  EXPECT_EQ(m.lib.gs.bitsPerPixel, 24);
  EXPECT_EQ(m.lib.gs.extraPixelBytes, 2);
  EXPECT_EQ(m.lib.gs.bytesPerLine, 1920);
  EXPECT_EQ(m.lib.lightColour, 42);  // no theme for this depth
  // Its pixels are handled as 16-bit words.
  rarido::PutPixel(m.lib, 1, 1, 0x1234);
  int16_t value = 0;
  rarido::GetPixel(m.lib, 1, 1, value);
  EXPECT_EQ(value, 0x1234);
  // The offset is 1 x 1920 + 1 x 2 = 1922: the line length counts three bytes per pixel, the
  // column only two.
  EXPECT_EQ(m.VideoWord(1920 + 2), 0x1234);
}

TEST(ModeSetup, PaletteLookupWorksInStandardModes) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 18);
  int16_t red = -1, green = -1, blue = -1;
  rarido::GetPaletteEntry(m.lib, 9, red, green, blue);
  EXPECT_EQ(red, m.video().DacEntry(9).red * 4);
  EXPECT_EQ(green, m.video().DacEntry(9).green * 4);
  EXPECT_EQ(blue, m.video().DacEntry(9).blue * 4);
}

// The palette holds red, green and blue in turn, so colour 255 is at 765..767. The six-bit DAC
// values 0..63 become 0..252.
TEST(ModeSetup, PaletteCopyIsTheDacTimesFour) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  for (int i : {0, 1, 15, 100, 255}) {
    SCOPED_TRACE(i);
    const rarido::platform::Rgb dac = m.video().DacEntry(i);
    EXPECT_EQ(m.lib.gs.palette[3 * i], dac.red * 4);
    EXPECT_EQ(m.lib.gs.palette[3 * i + 1], dac.green * 4);
    EXPECT_EQ(m.lib.gs.palette[3 * i + 2], dac.blue * 4);
  }
}

TEST(ModeSetup, DriverImageIsInTheBufferAndOnTheVector) {
  struct Case {
    int16_t mode;
    uint16_t imageSize;
  };
  // Standard mode 18 gets the same 2200-byte image as the 16-bit mode; only the 8-bit mode gets
  // the shorter one.
  for (const Case c : {Case{19, 2084}, Case{0x111, 2200}, Case{18, 2200}}) {
    SCOPED_TRACE(c.mode);
    DeviceMachine m;
    rarido::SetGraphicsMode(m.lib, c.mode);
    const rarido::platform::FarAddress buffer{rarido::platform::kProgramDataSegment,
                                              rarido::kDriverBufferOffset};
    EXPECT_EQ(m.machine().Vector(0xC2), buffer);
    rarido::platform::Memory& memory = m.machine().memory();
    auto entry = [&](int k) {
      return memory.Read16(
          rarido::platform::FarAddress{buffer.segment, static_cast<uint16_t>(buffer.offset + 9 + 2 * k)});
    };
    EXPECT_EQ(entry(0), 548);
    EXPECT_EQ(entry(1), 555);  // function 0 is 7 bytes long
    // The image ends 68 bytes after the entry of function 9, which puts that entry at 2016 in the
    // 8-bit image and at 2132 in the other.
    EXPECT_EQ(entry(9) + 3 + 65, c.imageSize);
    // The numbers tried here lie beyond function 9 and share the entry 545, three bytes before
    // function 0 at 548.
    for (int k : {10, 11, 128, 255}) EXPECT_EQ(entry(k) + 3, 548) << k;  // the return stub
    // The rest of the 2500 bytes are spaces.
    for (uint16_t at : {c.imageSize, static_cast<uint16_t>(2499)}) {
      EXPECT_EQ(memory.Read8(
                    rarido::platform::FarAddress{buffer.segment, static_cast<uint16_t>(buffer.offset + at)}),
                0x20);
    }
    // Together with the space at offset imageSize this pins the length: a longer image would fail
    // the check above, a shorter one would leave a space here.
    EXPECT_NE(memory.Read8(rarido::platform::FarAddress{
                  buffer.segment, static_cast<uint16_t>(buffer.offset + c.imageSize - 1)}),
              0x20);
  }
}

TEST(ModeSetup, NoVesaBiosEndsTheProgramWithItsMessage) {
  rarido::platform::VideoSettings video;
  video.vesaPresent = false;
  DeviceMachine m(video);
  // The end of the program arrives as an exception, so the machine can still be inspected
  // afterwards. FAIL is reached only if SetGraphicsMode returns.
  try {
    rarido::SetGraphicsMode(m.lib, 0x101);
    FAIL() << "the program went on";
  } catch (const rarido::platform::ProgramEnd& end) {
    EXPECT_STREQ(end.what(), "Keine VESA-Karte endeckt!");
    EXPECT_EQ(end.Status(), 1);
  }
  EXPECT_EQ(m.machine().text().RowText(0), "Keine VESA-Karte endeckt!");
}

TEST(ModeSetup, RefusedVesaModeEndsInTextModeWithItsNumber) {
  struct Case {
    int16_t mode;
    std::string text;
  };
  // 0x105 fails because the settings below refuse it, 0x1FF without being listed there. The
  // message shows the number in hexadecimal, and \x81 is the u umlaut of the DOS code page.
  for (const Case& c : {Case{0x105, "Grafik-Modus &H105 nicht verf\x81gbar!"},
                        Case{0x1FF, "Grafik-Modus &H1FF nicht verf\x81gbar!"}}) {
    SCOPED_TRACE(c.mode);
    rarido::platform::VideoSettings video;
    video.refusedModes = {0x105};
    DeviceMachine m(video);
    // A mode other than 0 is planted so that the reset to 0 can be seen.
    m.lib.gs.mode = 19;
    EXPECT_THROW(rarido::SetGraphicsMode(m.lib, c.mode), rarido::platform::ProgramEnd);
    EXPECT_EQ(m.lib.gs.mode, 0);
    EXPECT_TRUE(m.video().IsTextMode());
    const rarido::platform::TextScreen& text = m.machine().text();
    EXPECT_EQ(text.RowText(0), c.text);
    // The low four bits of a text attribute are the foreground colour.
    EXPECT_EQ(text.Cell(0, 0).attribute & 0x0F, 12);
    EXPECT_EQ(text.CursorRow(), 1);  // the line was ended
  }
}

// The mode switch has already finished when the driver is installed directly, so the call must
// leave graphics mode and end the program with its message.
TEST(ModeSetup, InstallingTheDriverOutsideAModeSwitchIsRefused) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 19);
  try {
    rarido::InstallDisplayDriver(m.lib);
    FAIL() << "the program went on";
  } catch (const rarido::platform::ProgramEnd& end) {
    EXPECT_STREQ(end.what(), "Sub gesperrt!");
  }
  EXPECT_TRUE(m.video().IsTextMode());
  EXPECT_EQ(m.machine().text().RowText(0), "Sub gesperrt!");
}

TEST(ModeSetup, PagesBeforeAnyMode) {
  DeviceMachine m;
  m.CountBankCalls();
  // Without a mode the visual page is ignored, whereas the active page and the clip window below
  // are stored all the same.
  rarido::SetVisualPage(m.lib, 2);
  EXPECT_EQ(m.lib.gs.visualPage, 0);
  EXPECT_EQ(m.lib.regs.ax, 0);  // no BIOS call was made
  rarido::SetActivePage(m.lib, 3);
  EXPECT_EQ(m.lib.gs.activePage, 3);
  EXPECT_EQ(m.lib.gs.activePageTop, 0);  // 3 x a screen height of 0
  rarido::SetClipWindow(m.lib, 1, 2, 30, 40);
  EXPECT_EQ(m.lib.gs.clipLeft, 1);
  EXPECT_EQ(m.lib.gs.clipBottom, 40);
}

TEST(ModeSetup, PagesInADriverMode) {
  DeviceMachine m;
  rarido::SetGraphicsMode(m.lib, 0x100);  // 640 x 400, 8 bits
  rarido::SetVisualPage(m.lib, 1);
  EXPECT_EQ(m.lib.gs.visualPage, 1);
  EXPECT_EQ(m.video().DisplayStart(), 400u * 640u);
  rarido::SetActivePage(m.lib, 1);
  EXPECT_EQ(m.lib.gs.activePageTop, 400);
  rarido::PutPixel(m.lib, 3, 2, 77);
  EXPECT_EQ(m.VideoByte((400 + 2) * 640 + 3), 77);
  EXPECT_EQ(m.VideoByte(2 * 640 + 3), 0);
}

TEST(ModeSetup, ClipWindowAndMouseRange) {
  {
    SCOPED_TRACE("driver mode");
    DeviceMachine m;
    rarido::SetGraphicsMode(m.lib, 19);
    // In a driver mode the mouse range does not follow the clip window: it stays at the limits of
    // the full screen, 308 and 184.
    rarido::SetClipWindow(m.lib, 30, 20, 10, 5);  // stored as given, unordered
    EXPECT_EQ(m.lib.gs.clipLeft, 30);
    EXPECT_EQ(m.lib.gs.clipTop, 20);
    EXPECT_EQ(m.lib.gs.clipRight, 10);
    EXPECT_EQ(m.lib.gs.clipBottom, 5);
    EXPECT_EQ(m.machine().mouse().MaxX(), 320 - 12);
    EXPECT_EQ(m.machine().mouse().MaxY(), 200 - 16);
  }
  {
    SCOPED_TRACE("standard mode");
    DeviceMachine m;
    rarido::SetGraphicsMode(m.lib, 18);
    rarido::SetClipWindow(m.lib, 100, 50, 300, 200);
    EXPECT_EQ(m.machine().mouse().MinX(), 100);
    // In a standard mode the mouse range follows the window, less the arrow size and 1: 300 - 10 -
    // 1 = 289 across and 200 - 14 - 1 = 185 down.
    EXPECT_EQ(m.machine().mouse().MaxX(), 300 - 10 - 1);
    EXPECT_EQ(m.machine().mouse().MinY(), 50);
    EXPECT_EQ(m.machine().mouse().MaxY(), 200 - 14 - 1);
    // The viewport clips the platform's drawing.
    rarido::PutPixel(m.lib, 99, 60, 5);
    rarido::PutPixel(m.lib, 100, 60, 5);
    // The window is widened before reading so that column 99 lies inside it. Its colour 0 then
    // shows that the earlier PutPixel was clipped, while column 100, the left edge itself, was
    // drawn.
    rarido::SetClipWindow(m.lib, 0, 0, 639, 479);
    int16_t colour = -1;
    rarido::GetPixel(m.lib, 99, 60, colour);
    EXPECT_EQ(colour, 0);
    rarido::GetPixel(m.lib, 100, 60, colour);
    EXPECT_EQ(colour, 5);
  }
}

}  // namespace
