// The VESA BIOS: the information blocks at their offsets, mode sets and their
// refusals, the banked window and the display start.

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/platform/video_fixture.h"

namespace {

using rarido::platform::FarAddress;
using rarido::platform::VideoSettings;
using video_testing::VideoRig;
using video_testing::Word;

// Drives the VESA functions of INT 10h (AH = 4Fh) with register values and compares the returned
// AX with 0x004F for success or 0x014F for failure. The information calls write to a poisoned
// buffer in the rig's memory, which the tests copy out and decode by offset. Mode, window and
// display start calls are checked through the state of rig.video and its memory. Each rig starts
// in text mode, so a test that needs a graphics mode sets it first, and a later mode set puts the
// window back to the start. No rig is shared between tests.
constexpr uint16_t kBufferSegment = 0x2000;
constexpr uint16_t kBufferOffset = 0x0100;
// The linear address of the same buffer: 0x2000 * 16 + 0x0100 = 0x20100.
constexpr uint32_t kBuffer = kBufferSegment * 16 + kBufferOffset;
constexpr uint8_t kPoison = 0xCC;

// Calls a VESA function with ES:DI at a poisoned buffer and returns AX.
uint16_t CallWithBuffer(VideoRig& rig, uint16_t ax, uint16_t cx = 0) {
  // Poisoning before each call keeps the answer of an earlier call from passing for a new one. The
  // 300 bytes reach 44 past a 256-byte block, so an overrun shows.
  for (uint32_t i = 0; i < 300; ++i) rig.memory.Write8(kBuffer + i, kPoison);
  rarido::platform::RegisterBlock regs;
  regs.ax = ax;
  regs.cx = cx;
  regs.es = kBufferSegment;
  regs.di = kBufferOffset;
  return rig.Int10(regs).ax;
}

// Follows the far pointer at offset 14 of the controller block and collects words up to the 0xFFFF
// terminator. The list is read from the rig's memory, so `info` must come from the same rig. The
// limit of 64 entries turns an endless list into a test failure instead of a hang.
std::vector<uint16_t> ModeList(VideoRig& rig, const std::vector<uint8_t>& info) {
  // A far pointer is stored offset first, so the segment, which FarAddress takes first, comes from
  // the higher word.
  const FarAddress list{Word(info, 16), Word(info, 14)};
  std::vector<uint16_t> modes;
  for (uint16_t i = 0; i < 64; ++i) {
    // The sum is an int. The cast keeps the offset at 16 bits, as braces do not allow the
    // narrowing.
    const uint16_t mode =
        rig.memory.Read16(FarAddress{list.segment, static_cast<uint16_t>(list.offset + 2 * i)});
    if (mode == 0xFFFF) return modes;
    modes.push_back(mode);
  }
  // ADD_FAILURE does not leave the function, so the caller still compares and prints what was
  // collected.
  ADD_FAILURE() << "the mode list has no end";
  return modes;
}

TEST(VesaControllerInformation, FillsTheBlockAtEsDi) {
  VideoRig rig;
  ASSERT_EQ(CallWithBuffer(rig, 0x4F00), 0x004F);
  const auto info = rig.ReadBytes(kBuffer, 300);
  EXPECT_EQ(std::string(info.begin(), info.begin() + 4), "VESA");
  // The version word has the major number in its high byte: 0x0102 is 1.2.
  EXPECT_EQ(Word(info, 4), 0x0102);
  EXPECT_EQ(Word(info, 18), 64) << "4 MiB in 64 KB units";
  const FarAddress oem{Word(info, 8), Word(info, 6)};
  EXPECT_NE(rig.memory.Read8(oem), 0) << "an OEM string";
  EXPECT_EQ(ModeList(rig, info), (std::vector<uint16_t>{0x100, 0x101, 0x103, 0x105, 0x10D, 0x10E, 0x110,
                                                        0x111, 0x112, 0x113, 0x114, 0x116, 0x117}));
  // A zero here shows that the poison was overwritten up to the last byte of the block, not just
  // in the fields in use.
  EXPECT_EQ(info[255], 0) << "the block is 256 bytes";
  EXPECT_EQ(info[256], kPoison) << "nothing after the block";
}

// Two filters act on the list. Modes 0x116 and 0x117 go because 1024 * 768 * 2 = 1,572,864 bytes
// exceed 1,048,576. Modes 0x101 and 0x10E would fit and go only because the settings refuse them.
TEST(VesaControllerInformation, ListsOnlyModesThatFitAndAreNotRefused) {
  VideoSettings settings;
  settings.memoryKB = 1024;
  settings.refusedModes = {0x101, 0x10E};
  VideoRig rig(settings);
  ASSERT_EQ(CallWithBuffer(rig, 0x4F00), 0x004F);
  const auto info = rig.ReadBytes(kBuffer, 256);
  EXPECT_EQ(Word(info, 18), 16);
  // 1024 x 768 at 16 bits needs 1.5 MiB; 800 x 600 at 16 bits fits.
  EXPECT_EQ(ModeList(rig, info),
            (std::vector<uint16_t>{0x100, 0x103, 0x105, 0x10D, 0x110, 0x111, 0x112, 0x113, 0x114}));
}

// Without the BIOS the caller gets its own AX back, which is not 0x014F: a program can tell "no
// VESA" from "call failed". CX holds 0x101, a mode the default card offers, so the silence is not
// due to a bad mode number.
TEST(VesaControllerInformation, WithoutAVesaBiosEveryFunctionLeavesTheRegisters) {
  VideoSettings settings;
  settings.vesaPresent = false;
  VideoRig rig(settings);
  for (uint16_t ax : {0x4F00, 0x4F01, 0x4F02, 0x4F05, 0x4F07}) {
    SCOPED_TRACE(ax);
    EXPECT_EQ(CallWithBuffer(rig, ax, 0x101), ax);
    EXPECT_EQ(rig.memory.Read8(kBuffer), kPoison);
  }
  EXPECT_FALSE(rig.SetVesaMode(0x101));
  EXPECT_EQ(rig.video.Mode(), 0x03);
}

// The values expected at the offsets of the mode block. `pages` counts the further pages after the
// first: mode 0x101 takes 640 * 480 = 307,200 bytes, 4 MiB holds 13 whole screens, so 12 is
// expected. Bytes per line follow the storage size of a pixel, and 15-bit pixels take two bytes.
struct ModeCase {
  uint16_t mode;
  uint16_t width, height;
  uint8_t bitsPerPixel;
  uint16_t bytesPerLine;
  uint8_t memoryModel;
  uint8_t pages;  // in 4 MiB
};

// GoogleTest prints the parameter with this, so a failure names the mode in hexadecimal, as the
// mode tables do.
std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
  return out << "mode " << std::hex << c.mode;
}

// Carries the parameter for TEST_P. The plain TESTs under the same suite name do not derive from
// it and build their own cases.
class VesaModeInformation : public testing::TestWithParam<ModeCase> {};

TEST_P(VesaModeInformation, GivesTheModeAtItsOffsets) {
  const ModeCase& c = GetParam();
  VideoRig rig;
  ASSERT_EQ(CallWithBuffer(rig, 0x4F01, c.mode), 0x004F);
  const auto info = rig.ReadBytes(kBuffer, 300);
  // 0x19 is bits 0, 3 and 4. The mask leaves the other attribute bits free to change without
  // failing the test.
  EXPECT_EQ(Word(info, 0) & 0x19, 0x19) << "supported colour graphics mode";
  EXPECT_EQ(info[2], 0x07) << "window A exists, readable, writable";
  EXPECT_EQ(Word(info, 4), 64) << "granularity";
  EXPECT_EQ(Word(info, 6), 64) << "window size";
  EXPECT_EQ(Word(info, 8), 0xA000);
  EXPECT_EQ(Word(info, 16), c.bytesPerLine);
  EXPECT_EQ(Word(info, 18), c.width);
  EXPECT_EQ(Word(info, 20), c.height);
  // The character cell is 8 x 16 in every listed mode, even those 200 lines high, followed by a
  // plane count of one.
  EXPECT_EQ(info[22], 8);
  EXPECT_EQ(info[23], 16);
  EXPECT_EQ(info[24], 1);
  EXPECT_EQ(info[25], c.bitsPerPixel);
  EXPECT_EQ(info[27], c.memoryModel);
  EXPECT_EQ(info[29], c.pages);
  EXPECT_EQ(info[256], kPoison);
}

// Memory model 4 is packed pixels and goes with the 8-bit modes; 6 is direct colour and goes with
// 15, 16 and 24 bits. The page counts hold for the default 4 MiB and change with the memory size.
INSTANTIATE_TEST_SUITE_P(
    Modes, VesaModeInformation,
    testing::Values(ModeCase{0x100, 640, 400, 8, 640, 4, 15}, ModeCase{0x101, 640, 480, 8, 640, 4, 12},
                    ModeCase{0x103, 800, 600, 8, 800, 4, 7}, ModeCase{0x105, 1024, 768, 8, 1024, 4, 4},
                    ModeCase{0x10D, 320, 200, 15, 640, 6, 31}, ModeCase{0x10E, 320, 200, 16, 640, 6, 31},
                    ModeCase{0x110, 640, 480, 15, 1280, 6, 5}, ModeCase{0x111, 640, 480, 16, 1280, 6, 5},
                    ModeCase{0x112, 640, 480, 24, 1920, 6, 3}, ModeCase{0x113, 800, 600, 15, 1600, 6, 3},
                    ModeCase{0x114, 800, 600, 16, 1600, 6, 3}, ModeCase{0x116, 1024, 768, 15, 2048, 6, 1},
                    ModeCase{0x117, 1024, 768, 16, 2048, 6, 1}));

// The eight bytes from offset 31 are pairs of size and position. In mode 0x111 blue takes bits 0
// to 4, green six bits from 5 and red five from 11, which fills 16 bits and leaves no reserved
// field. Mode 0x110 has one bit over, at position 15.
TEST(VesaModeInformation, DirectColourModesDescribeTheirFields) {
  VideoRig rig;
  // Red, green, blue, reserved: mask size then position.
  const std::vector<std::pair<uint16_t, std::vector<uint8_t>>> cases = {
      {0x110, {5, 10, 5, 5, 5, 0, 1, 15}},
      {0x111, {5, 11, 6, 5, 5, 0, 0, 0}},
      {0x112, {8, 16, 8, 8, 8, 0, 0, 0}},
  };
  for (const auto& [mode, fields] : cases) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(CallWithBuffer(rig, 0x4F01, mode), 0x004F);
    const auto info = rig.ReadBytes(kBuffer + 31, 8);
    EXPECT_EQ(info, fields);
  }
}

TEST(VesaModeInformation, ReportsTheGranularitySetting) {
  VideoSettings settings;
  settings.granularityKB = 4;
  VideoRig rig(settings);
  ASSERT_EQ(CallWithBuffer(rig, 0x4F01, 0x101), 0x004F);
  EXPECT_EQ(rig.memory.Read16(kBuffer + 4), 4);
}

// Each mode fails for its own reason. With 512 KB (524,288 bytes), 0x105 needs 786,432 and 0x111
// needs 614,400, while 0x103 needs 480,000 and fails only by refusal. 0x013 is a standard mode,
// which this call does not describe although a mode set takes it. 0x4101 is the offered mode 0x101
// with bit 14 added.
TEST(VesaModeInformation, FailsForModesItDoesNotOffer) {
  VideoSettings settings;
  settings.memoryKB = 512;
  settings.refusedModes = {0x103};
  VideoRig rig(settings);
  for (uint16_t mode : {0x102, 0x103, 0x105, 0x111, 0x013, 0x999, 0x4101}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(CallWithBuffer(rig, 0x4F01, mode), 0x014F);
    EXPECT_EQ(rig.memory.Read8(kBuffer), kPoison) << "nothing written";
  }
}

TEST(VesaSetMode, SetsAListedModeAndClearsTheMemory) {
  VideoRig rig;
  // This is a view of the card's memory, not a copy, and it is read again after the mode set to
  // see the clearing.
  auto memory = rig.video.VideoMemory();
  std::fill(memory.begin(), memory.end(), 0x5A);
  ASSERT_TRUE(rig.SetVesaMode(0x111));
  EXPECT_EQ(rig.video.Mode(), 0x111);
  EXPECT_FALSE(rig.video.IsTextMode());
  EXPECT_EQ(rig.video.Width(), 640);
  EXPECT_EQ(rig.video.Height(), 480);
  EXPECT_EQ(rig.video.BitsPerPixel(), 16);
  EXPECT_EQ(memory[0], 0);
  // The last byte lies far beyond the 614,400 bytes of the screen, so the whole memory must be
  // cleared, not just the visible part.
  EXPECT_EQ(memory[memory.size() - 1], 0);
  EXPECT_EQ(rig.Int10(0x4F03).bx, 0x111);
}

// 0x8103 is mode 0x103 with bit 15 set. The flag keeps the memory and is not part of the mode
// number that Mode() reports.
TEST(VesaSetMode, KeepsTheMemoryWithBit15) {
  VideoRig rig;
  ASSERT_TRUE(rig.SetVesaMode(0x101));
  rig.video.VideoMemory()[1234] = 0x77;
  ASSERT_TRUE(rig.SetVesaMode(0x8103));
  EXPECT_EQ(rig.video.Mode(), 0x103);
  EXPECT_EQ(rig.video.VideoMemory()[1234], 0x77);
}

TEST(VesaSetMode, SetsStandardModesToo) {
  VideoRig rig;
  ASSERT_TRUE(rig.SetVesaMode(0x13));
  EXPECT_EQ(rig.video.Mode(), 0x13);
  EXPECT_FALSE(rig.SetVesaMode(0x07));
}

// Modes 0x101 and 0x100 would both fit in 512 KB, so the first falls to the refusal list and
// 0x4100 to its flag. Starting from 0x12 rather than the power-on mode shows that a refusal keeps
// the current mode and does not reset the card.
TEST(VesaSetMode, RefusesWhatItDoesNotOfferAndKeepsTheMode) {
  VideoSettings settings;
  settings.memoryKB = 512;
  settings.refusedModes = {0x101};
  struct Case {
    uint16_t mode;
    const char* why;
  };
  for (const Case& c : {Case{0x101, "refused"}, Case{0x105, "too large for 512 KB"}, Case{0x102, "unknown"},
                        Case{0x4100, "linear frame buffer flag"}, Case{0x200, "unknown"}}) {
    SCOPED_TRACE(c.why);
    VideoRig rig(settings);
    rig.SetBiosMode(0x12);
    EXPECT_FALSE(rig.SetVesaMode(c.mode));
    EXPECT_EQ(rig.video.Mode(), 0x12);
  }
}

// Granularities of 0, 3 and 128 do not divide the 64 KB window. Memory of 100 or 1000 KB is no
// whole number of 64 KB units. 128 KB is one but is still refused, as is 1 GiB at the other end.
// The exception leaves the VideoRig constructor, so its destructor does not run.
TEST(VesaSettings, RejectsImpossibleCards) {
  struct Case {
    uint32_t memoryKB;
    uint16_t granularityKB;
  };
  for (const Case& c : {Case{4096, 0}, Case{4096, 3}, Case{4096, 128}, Case{100, 64}, Case{128, 64},
                        Case{1000, 64}, Case{1u << 20, 64}}) {
    SCOPED_TRACE(testing::Message() << c.memoryKB << " KB, granularity " << c.granularityKB);
    VideoSettings settings;
    settings.memoryKB = c.memoryKB;
    settings.granularityKB = c.granularityKB;
    EXPECT_THROW(VideoRig rig(settings), std::invalid_argument);
  }
}

// The parameter is the window granularity in KB.
class BankedWindow : public testing::TestWithParam<uint16_t> {};

// A run of bytes written through A000h across the end of the first 64 KB
// continues in the next bank at video memory offset 64 KB.
TEST_P(BankedWindow, WritesCrossA64KBoundaryThroughTheNextBank) {
  const uint16_t granularityKB = GetParam();
  VideoSettings settings;
  settings.granularityKB = granularityKB;
  VideoRig rig(settings);
  ASSERT_TRUE(rig.SetVesaMode(0x101));
  // The number of positions that make up 64 KB: 1, 16 or 64 for granularities of 64, 4 and 1 KB.
  const uint16_t bankStep = 64 / granularityKB;
  ASSERT_EQ(rig.SetWindow(0), 0x004F);
  rig.memory.Write8(0xAFFFE, 0x11);
  rig.memory.Write8(0xAFFFF, 0x22);
  ASSERT_EQ(rig.SetWindow(bankStep), 0x004F);
  EXPECT_EQ(rig.video.WindowBase(), 0x10000u);
  rig.memory.Write8(0xA0000, 0x33);
  rig.memory.Write8(0xA0001, 0x44);
  const auto memory = rig.video.VideoMemory();
  EXPECT_EQ(memory[0xFFFE], 0x11);
  EXPECT_EQ(memory[0xFFFF], 0x22);
  EXPECT_EQ(memory[0x10000], 0x33);
  EXPECT_EQ(memory[0x10001], 0x44);
  EXPECT_EQ(rig.memory.Read8(0xA0000), 0x33);
  // One granularity step moves the window by exactly the granularity.
  if (bankStep > 1) {
    // With 4 KB granularity, position 15 starts at 0xF000, so video memory byte 0x10001 appears at
    // window offset 0x1001, which is 4 * 1024 + 1.
    ASSERT_EQ(rig.SetWindow(bankStep - 1), 0x004F);
    EXPECT_EQ(rig.memory.Read8(0xA0000 + granularityKB * 1024 + 1), 0x44);
    // BH = 1 asks for the position and BL = 0 names window A. The answer is in granularity units,
    // not bytes.
    EXPECT_EQ(rig.Int10(0x4F05, 0x0100).dx, bankStep - 1) << "get gives the position back";
  } else {
    EXPECT_EQ(rig.Int10(0x4F05, 0x0100).dx, bankStep) << "get gives the position back";
  }
}

INSTANTIATE_TEST_SUITE_P(Granularities, BankedWindow, testing::Values(64, 4, 1));

// 1024 KB in steps of 4 KB gives positions 0 to 255. A refused call must leave the window where it
// was, so the base stays at 255 * 4096 = 1,044,480.
TEST(BankedWindow, RefusesPositionsOutsideTheMemoryAndWindowB) {
  VideoSettings settings;
  settings.memoryKB = 1024;
  settings.granularityKB = 4;
  VideoRig rig(settings);
  ASSERT_TRUE(rig.SetVesaMode(0x101));
  ASSERT_EQ(rig.SetWindow(255), 0x004F) << "the last 4 KB";
  EXPECT_EQ(rig.SetWindow(256), 0x014F);
  EXPECT_EQ(rig.video.WindowBase(), 255u * 4096);
  EXPECT_EQ(rig.Int10(0x4F05, 0x0001, 0, 0).ax, 0x014F) << "window B";
  EXPECT_EQ(rig.Int10(0x4F05, 0x0200, 0, 0).ax, 0x014F) << "no such subfunction";
  // The window ends where the memory does.
  EXPECT_EQ(rig.video.WindowBytes().size(), 4096u);
  // Past the last 4 KB nothing answers: reads give 0xFF and writes are dropped, neither wrapping
  // to the start of memory nor landing on its last byte.
  EXPECT_EQ(rig.memory.Read8(0xA0000 + 4096), 0xFF);
  rig.memory.Write8(0xA0000 + 4096, 1);  // goes nowhere
  rig.memory.Write8(0xA0000, 0x99);
  EXPECT_EQ(rig.video.VideoMemory().back(), 0) << "the last byte stays";
  EXPECT_EQ(rig.video.VideoMemory()[1024 * 1024 - 4096], 0x99);
}

TEST(BankedWindow, ModeSetPutsTheWindowBackAtTheStart) {
  VideoRig rig;
  ASSERT_TRUE(rig.SetVesaMode(0x101));
  rig.SetWindow(3);
  ASSERT_TRUE(rig.SetVesaMode(0x103));
  EXPECT_EQ(rig.video.WindowBase(), 0u);
}

// CX is a pixel and DX a line. With two bytes per pixel and 1280 per line the start is 480 * 1280
// + 2 * 2 = 614,404 bytes, and the get call turns it back into pixel and line.
TEST(DisplayStart, ChoosesTheVisiblePart) {
  VideoRig rig;
  ASSERT_TRUE(rig.SetVesaMode(0x111));
  EXPECT_EQ(rig.Int10(0x4F07, 0, 2, 480).ax, 0x004F);
  EXPECT_EQ(rig.video.DisplayStart(), 480u * 1280 + 4);
  const auto got = rig.Int10(0x4F07, 0x0001);
  EXPECT_EQ(got.ax, 0x004F);
  EXPECT_EQ(got.cx, 2);
  EXPECT_EQ(got.dx, 480);
}

// A plane holds eight pixels per byte, so a line is 640 / 8 = 80 bytes and pixel 16 is byte 2.
TEST(DisplayStart, PlanarModesCountBytesOfAPlane) {
  VideoRig rig;
  rig.SetBiosMode(0x10);
  EXPECT_EQ(rig.Int10(0x4F07, 0, 16, 350).ax, 0x004F);
  EXPECT_EQ(rig.video.DisplayStart(), 350u * 80 + 2);
}

TEST(DisplayStart, FailsInTextModeAndBeyondTheMemory) {
  VideoRig rig;
  EXPECT_EQ(rig.Int10(0x4F07, 0, 0, 0).ax, 0x014F);
  ASSERT_TRUE(rig.SetVesaMode(0x105));
  EXPECT_EQ(rig.Int10(0x4F07, 0, 0, 4096).ax, 0x014F) << "line 4096 of 1024 bytes is past 4 MiB";
  EXPECT_EQ(rig.Int10(0x4F07, 0x0100, 0, 8).ax, 0x014F) << "BH must be 0";
  EXPECT_EQ(rig.Int10(0x4F07, 0x0002, 0, 8).ax, 0x014F) << "unknown subfunction";
  EXPECT_EQ(rig.video.DisplayStart(), 0u);
  ASSERT_TRUE(rig.SetVesaMode(0x101));
  EXPECT_EQ(rig.Int10(0x4F07, 0x0080, 0, 480).ax, 0x004F) << "set during retrace";
  EXPECT_EQ(rig.video.DisplayStart(), 480u * 640);
}

// AL still becomes 4Fh, so an unknown function reads as a failed call, unlike the untouched AX of
// a card without VESA.
TEST(VesaBios, UnknownFunctionsFail) {
  VideoRig rig;
  EXPECT_EQ(rig.Int10(0x4F04).ax, 0x014F);
  EXPECT_EQ(rig.Int10(0x4F0A).ax, 0x014F);
}

}  // namespace
