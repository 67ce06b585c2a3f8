// The DAC ports, the default palettes of the modes, the attribute palette and
// the retrace bit of the input status port.

#include "platform/dac.h"

#include <gtest/gtest.h>

#include "platform/attribute_palette.h"
#include "platform/machine.h"
#include "tests/platform/video_fixture.h"
#include "tests/support/test_machine.h"

namespace {

using rarido::platform::Rgb;
using video_testing::VideoRig;

constexpr uint16_t kMask = 0x3C6, kReadIndex = 0x3C7, kWriteIndex = 0x3C8, kData = 0x3C9, kStatus = 0x3DA;

// Seven bytes fill entries 10 and 11 and begin entry 12. The write index reads 12 at the end
// because it moves with the blue byte, not with each byte.
TEST(Dac, WritesAdvanceTheIndexAfterEveryThirdByte) {
  VideoRig rig;
  const Rgb before = rig.video.DacEntry(12);
  rig.video.Out(kWriteIndex, 10);
  for (uint8_t v : {1, 2, 3, 4, 5, 6, 7}) rig.video.Out(kData, v);
  EXPECT_EQ(rig.video.DacEntry(10), (Rgb{1, 2, 3}));
  EXPECT_EQ(rig.video.DacEntry(11), (Rgb{4, 5, 6}));
  // The seventh byte is only the red of entry 12, which changes when its blue
  // arrives.
  EXPECT_EQ(rig.video.DacEntry(12), before);
  EXPECT_EQ(rig.video.In(kWriteIndex), 12);
}

// Reading and writing keep separate positions. The read of entry 5 stops after red, a full write
// to entry 200 follows, and reading goes on with green, blue and then the red of entry 6.
TEST(Dac, ReadsAdvanceTheirOwnIndexUnaffectedByWrites) {
  VideoRig rig;
  rig.video.SetDacEntry(5, {11, 12, 13});
  rig.video.SetDacEntry(6, {21, 22, 23});
  rig.video.Out(kReadIndex, 5);
  EXPECT_EQ(rig.video.In(kData), 11);
  // A write sequence in between leaves the read position where it was.
  rig.video.Out(kWriteIndex, 200);
  rig.video.Out(kData, 40);
  rig.video.Out(kData, 41);
  rig.video.Out(kData, 42);
  EXPECT_EQ(rig.video.In(kData), 12);
  EXPECT_EQ(rig.video.In(kData), 13);
  EXPECT_EQ(rig.video.In(kData), 21);
  EXPECT_EQ(rig.video.DacEntry(200), (Rgb{40, 41, 42}));
}

TEST(Dac, SettingAnIndexRestartsItsSequenceAtRed) {
  VideoRig rig;
  rig.video.Out(kWriteIndex, 7);
  rig.video.Out(kData, 30);
  rig.video.Out(kData, 31);
  rig.video.Out(kWriteIndex, 8);
  for (uint8_t v : {1, 2, 3}) rig.video.Out(kData, v);
  EXPECT_EQ(rig.video.DacEntry(8), (Rgb{1, 2, 3}));
  // This is what entry 7 would hold if the two bytes already sent had waited for the next one, in
  // spite of the new index.
  EXPECT_NE(rig.video.DacEntry(7), (Rgb{30, 31, 1}));

  rig.video.SetDacEntry(9, {50, 51, 52});
  rig.video.Out(kReadIndex, 9);
  rig.video.In(kData);
  rig.video.Out(kReadIndex, 9);
  EXPECT_EQ(rig.video.In(kData), 50);
}

// Six bytes from index 255 fill entry 255 and then entry 0. On the reading side the fourth byte is
// therefore the red of entry 0, which is 4.
TEST(Dac, IndexesWrapFrom255To0) {
  VideoRig rig;
  rig.video.Out(kWriteIndex, 255);
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) rig.video.Out(kData, v);
  EXPECT_EQ(rig.video.DacEntry(255), (Rgb{1, 2, 3}));
  EXPECT_EQ(rig.video.DacEntry(0), (Rgb{4, 5, 6}));
  rig.video.Out(kReadIndex, 255);
  for (int i = 0; i < 3; ++i) rig.video.In(kData);
  EXPECT_EQ(rig.video.In(kData), 4);
}

// The upper two bits are cut off, not clamped: 0x40 becomes 0, where clamping would give 63.
TEST(Dac, KeepsSixBitsOfEachValue) {
  VideoRig rig;
  rig.video.Out(kWriteIndex, 3);
  for (uint8_t v : {0xFF, 0x40, 0x7F}) rig.video.Out(kData, v);
  EXPECT_EQ(rig.video.DacEntry(3), (Rgb{63, 0, 63}));
}

// Port 0x3C7 does not give back the index written to it. It tells the direction last chosen: 3
// after a read index, 0 after a write index. The write index itself is read from 0x3C8.
TEST(Dac, PortsTellTheirState) {
  VideoRig rig;
  EXPECT_EQ(rig.video.In(kMask), 0xFF);
  rig.video.Out(kMask, 0x0F);
  EXPECT_EQ(rig.video.In(kMask), 0x0F);
  rig.video.Out(kReadIndex, 1);
  EXPECT_EQ(rig.video.In(kReadIndex), 0x03);
  rig.video.Out(kWriteIndex, 77);
  EXPECT_EQ(rig.video.In(kReadIndex), 0x00);
  EXPECT_EQ(rig.video.In(kWriteIndex), 77);
}

// The ports tried lie right beside the handled ones, and a read from them gives 0xFF.
TEST(Dac, OtherPortsAreNotTheCards) {
  VideoRig rig;
  for (uint16_t port : {0x3C5, 0x3CA, 0x3D9, 0x3DB, 0x60}) {
    SCOPED_TRACE(port);
    EXPECT_FALSE(rig.video.HandlesPort(port));
    EXPECT_EQ(rig.video.In(port), 0xFF);
  }
  for (uint16_t port : {0x3C6, 0x3C7, 0x3C8, 0x3C9, 0x3DA}) EXPECT_TRUE(rig.video.HandlesPort(port)) << port;
}

// The mask is ANDed with every pixel, so one left at 0x0F would reduce the next mode to its first
// 16 entries.
TEST(Dac, ModeSetResetsThePixelMask) {
  VideoRig rig;
  rig.video.Out(kMask, 0x0F);
  rig.SetBiosMode(0x13);
  EXPECT_EQ(rig.video.In(kMask), 0xFF);
}

struct DefaultColour {
  uint8_t mode;
  int index;
  Rgb colour;
};

// GoogleTest prints the parameter with this. The cast to int matters because a uint8_t would be
// written as a character.
std::ostream& operator<<(std::ostream& out, const DefaultColour& c) {
  return out << "mode " << std::hex << int(c.mode) << std::dec << " entry " << c.index << " "
             << testing::PrintToString(c.colour);
}

class DefaultPalette : public testing::TestWithParam<DefaultColour> {};

TEST_P(DefaultPalette, ModeSetLoadsIt) {
  VideoRig rig;
  // No expected colour is {1, 1, 1}, so an entry that the mode set fails to load cannot pass by
  // chance.
  rig.video.SetDacEntry(GetParam().index, {1, 1, 1});
  rig.SetBiosMode(GetParam().mode);
  EXPECT_EQ(rig.video.DacEntry(GetParam().index), GetParam().colour);
}

// In rgbRGB a capital adds 42 and a small letter 21. Index 0x14 is 010100, so g and R are set,
// which gives {42, 21, 0}. The wheel of mode 13h has 24 hues in three saturations, 72 entries for
// each brightness, so its blues start at 32, 104 and 176 and the black tail at 248.
INSTANTIATE_TEST_SUITE_P(Modes, DefaultPalette,
                         testing::Values(
                             // The 16-colour modes: the EGA's 64 colours, rgbRGB.
                             DefaultColour{0x12, 0x00, {0, 0, 0}}, DefaultColour{0x12, 0x01, {0, 0, 42}},
                             DefaultColour{0x12, 0x06, {42, 42, 0}}, DefaultColour{0x12, 0x14, {42, 21, 0}},
                             DefaultColour{0x12, 0x38, {21, 21, 21}}, DefaultColour{0x12, 0x3E, {63, 63, 21}},
                             DefaultColour{0x12, 0x3F, {63, 63, 63}}, DefaultColour{0x12, 0x40, {0, 0, 0}},
                             DefaultColour{0x03, 0x3C, {63, 21, 21}}, DefaultColour{0x0E, 0x07, {42, 42, 42}},
                             // Mode 13h: standard colours, grey ramp, the colour wheel, black tail.
                             DefaultColour{0x13, 1, {0, 0, 42}}, DefaultColour{0x13, 6, {42, 21, 0}},
                             DefaultColour{0x13, 15, {63, 63, 63}}, DefaultColour{0x13, 16, {0, 0, 0}},
                             DefaultColour{0x13, 23, {24, 24, 24}}, DefaultColour{0x13, 31, {63, 63, 63}},
                             DefaultColour{0x13, 32, {0, 0, 63}}, DefaultColour{0x13, 33, {16, 0, 63}},
                             DefaultColour{0x13, 40, {63, 0, 0}}, DefaultColour{0x13, 44, {63, 63, 0}},
                             DefaultColour{0x13, 48, {0, 63, 0}}, DefaultColour{0x13, 52, {0, 63, 63}},
                             DefaultColour{0x13, 55, {0, 16, 63}}, DefaultColour{0x13, 56, {31, 31, 63}},
                             DefaultColour{0x13, 80, {45, 45, 63}}, DefaultColour{0x13, 104, {0, 0, 28}},
                             DefaultColour{0x13, 176, {0, 0, 16}}, DefaultColour{0x13, 247, {11, 12, 16}},
                             DefaultColour{0x13, 248, {0, 0, 0}}, DefaultColour{0x13, 255, {0, 0, 0}}));

TEST(DefaultPalette, VesaEightBitModesLoadThe256ColourPalette) {
  VideoRig rig;
  // Loads the 64-colour palette first. There entry 40 is {21, 0, 21} and entry 20 is {42, 21, 0},
  // so the values below can only come from the VESA mode set.
  rig.SetBiosMode(0x12);
  ASSERT_TRUE(rig.SetVesaMode(0x101));
  EXPECT_EQ(rig.video.DacEntry(40), (Rgb{63, 0, 0}));
  EXPECT_EQ(rig.video.DacEntry(20), (Rgb{14, 14, 14}));
}

TEST(AttributePalette, HoldsTheBiosDefaultsAfterEveryModeSet) {
  // Entry 6 points to 0x14, the brown of the 64 colours, and entries 8 to 15 point to the bright
  // ones from 0x38 up.
  const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (uint8_t mode : {0x03, 0x0E, 0x10, 0x12, 0x13}) {
    VideoRig rig;
    rig.SetBiosMode(mode);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(rig.video.AttributePalette(i), expected[i]) << "mode " << int(mode);
  }
  rarido::platform::AttributePalette palette;
  // Only six bits are kept, as there are 64 colours to point to.
  palette.SetEntry(6, 0xFF);
  EXPECT_EQ(palette.Entry(6), 0x3F);
  palette.Reset();
  EXPECT_EQ(palette.Entry(6), 0x14);
}

// The machine advances virtual time by one poll step before each status
// read; the rig does the same.
uint8_t PollStatus(VideoRig& rig) {
  rig.clock.Poll();
  return rig.video.In(kStatus);
}

// The first loop leaves a retrace that is already running, the second waits for the next one to
// begin. Both share one counter, so a bit that never changes fails the test and does not hang it.
TEST(InputStatus, TheRetraceWaitOfAPaletteWriterEnds) {
  VideoRig rig;
  int polls = 0;
  constexpr int kLimit = 1000;  // far more than one frame of polls
  while ((PollStatus(rig) & 0x08) && polls < kLimit) ++polls;
  while (!(PollStatus(rig) & 0x08) && polls < kLimit) ++polls;
  EXPECT_LT(polls, kLimit);
  // Read without a poll, so time stands still and bit 0 is seen at the same moment as the retrace
  // bit.
  EXPECT_TRUE(rig.video.In(kStatus) & 0x01) << "the display is blank during the retrace";
}

// No explicit Poll here: In on the machine has to move time itself. The third loop waits for the
// retrace to end, and from any starting point all three waits fit into two frames.
TEST(InputStatus, TheMachinesStatusReadsLetVirtualTimePass) {
  testing_support::TestMachine test;
  rarido::platform::Machine& machine = *test.machine;
  const double start = machine.clock().Now();
  int polls = 0;
  constexpr int kLimit = 1000;
  while ((machine.In(kStatus) & 0x08) && polls < kLimit) ++polls;
  while (!(machine.In(kStatus) & 0x08) && polls < kLimit) ++polls;
  while ((machine.In(kStatus) & 0x08) && polls < kLimit) ++polls;
  EXPECT_LT(polls, kLimit);
  EXPECT_GT(machine.clock().Now(), start);
  EXPECT_LT(machine.clock().Now() - start, 2.0 / 70) << "within two frames";
}

TEST(InputStatus, RetraceComesSeventyTimesASecond) {
  VideoRig rig;
  int starts = 0;
  bool before = PollStatus(rig) & 0x08;
  const double end = rig.clock.Now() + 1.0;
  while (rig.clock.Now() < end) {
    const bool now = PollStatus(rig) & 0x08;
    // Counts only the change from clear to set, since the bit may stay set over several polls.
    if (now && !before) ++starts;
    before = now;
  }
  // One second can begin and end anywhere in a frame, so the count may be one off.
  EXPECT_GE(starts, 69);
  EXPECT_LE(starts, 71);
}

}  // namespace
