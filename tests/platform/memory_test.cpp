/*
 * Exercises the emulated one-mebibyte memory: far addresses, little-endian words, the wrap at the
 * top, and the 64 KB at A0000h that belong to an attached video window instead of RAM. A recording
 * window takes the place of a video card and shows which accesses reach it. Wide and block
 * accesses are checked against single bytes, because they can cross the edges of the window or the
 * top of memory. Ram spans give direct access that goes around the window, so they must be refused
 * where they would touch it.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

TEST(FarAddress, LinearIsSegmentTimesSixteenPlusOffsetWrappingAtOneMebibyte) {
  struct Case {
    FarAddress address;
    uint32_t linear;
  };
  // 1234:5678 is 12340h + 5678h = 179B8h. FFFF:0010 makes 100000h, one past the top, and wraps to
  // 0; FFFF:FFFF makes 10FFEFh and wraps to 0FFEFh.
  const Case cases[] = {
      {{0x0000, 0x0000}, 0x00000}, {{0x0040, 0x006C}, 0x0046C}, {{0xB800, 0x0002}, 0xB8002},
      {{0x1234, 0x5678}, 0x179B8}, {{0xFFFF, 0x000F}, 0xFFFFF}, {{0xFFFF, 0x0010}, 0x00000},
      {{0xFFFF, 0xFFFF}, 0x0FFEF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.address.segment << ":" << c.address.offset);
    EXPECT_EQ(c.address.Linear(), c.linear);
  }
}

TEST(Memory, WordsAndDwordsAreLittleEndian) {
  Memory memory;
  memory.Write32(0x20000, 0x11223344);
  EXPECT_EQ(memory.Read8(0x20000), 0x44);
  EXPECT_EQ(memory.Read8(0x20003), 0x11);
  // The bytes from 20000h on are 44h, 33h, 22h, 11h, so the word at the odd address 20001h takes
  // 33h as its low byte and 22h as its high one.
  EXPECT_EQ(memory.Read16(0x20001), 0x2233);
  memory.Write16(FarAddress{0x2000, 0x0010}, 0xBEEF);
  EXPECT_EQ(memory.Read8(0x20010), 0xEF);
  // The upper half is zero because fresh memory reads as zero.
  EXPECT_EQ(memory.Read32(0x20010), 0x0000BEEFu);
}

TEST(Memory, AccessAtTheTopWrapsToAddressZero) {
  Memory memory;
  // The low byte stays at FFFFFh and the high byte goes to address 0.
  memory.Write16(0xFFFFF, 0xA1B2);
  EXPECT_EQ(memory.Read8(0xFFFFF), 0xB2);
  EXPECT_EQ(memory.Read8(0x00000), 0xA1);
}

// A window that records every access, to show which addresses reach it.
class RecordingWindow : public VideoWindow {
 public:
  uint8_t ReadWindow(uint16_t offset) override {
    reads.push_back(offset);
    // A fixed answer that differs from the 77h written by the test, so a byte read from the window
    // can't be taken for one from RAM.
    return 0x5A;
  }
  void WriteWindow(uint16_t offset, uint8_t value) override { writes.push_back({offset, value}); }
  // An empty span offers no direct access, which leaves the recorded calls as the way in.
  std::span<uint8_t> WindowBytes() override { return {}; }
  std::vector<uint16_t> reads;
  std::vector<std::pair<uint16_t, uint8_t>> writes;
};

TEST(Memory, OnlyTheSixtyFourKilobytesAtA000GoThroughTheVideoWindow) {
  Memory memory;
  RecordingWindow window;
  memory.AttachVideoWindow(&window);
  struct Case {
    uint32_t linear;
    bool inWindow;
  };
  // The first and last byte of the window with their neighbours outside, and B8000h, the colour
  // text screen.
  const Case cases[] = {
      {0x9FFFF, false}, {0xA0000, true}, {0xAFFFF, true}, {0xB0000, false}, {0xB8000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.linear);
    window.reads.clear();
    window.writes.clear();
    memory.Write8(c.linear, 0x77);
    const uint8_t read = memory.Read8(c.linear);
    if (c.inWindow) {
      ASSERT_EQ(window.writes.size(), 1u);
      // The window gets offsets from its own start: AFFFFh arrives as FFFFh.
      EXPECT_EQ(window.writes[0].first, c.linear - kVideoWindowStart);
      EXPECT_EQ(read, 0x5A);
    } else {
      EXPECT_TRUE(window.writes.empty());
      EXPECT_TRUE(window.reads.empty());
      EXPECT_EQ(read, 0x77);
    }
  }
  // The window was declared after the memory and dies first, so it is detached before memory is
  // left with a pointer to a dead object.
  memory.AttachVideoWindow(nullptr);
}

TEST(Memory, DwordReadsTakeEachByteFromWhereItLies) {
  struct Case {
    uint32_t linear;
    uint32_t value;  // RAM holds 11h, 22h, ... from 9FFFCh and 0FFFFEh on; the window reads 5Ah
  };
  // A read at 9FFFDh takes 22h, 33h and 44h from RAM and its highest byte from the window, which
  // gives 5A443322h. The read at FFFFEh takes its upper two bytes from addresses 0 and 1.
  const Case cases[] = {
      {0x9FFFC, 0x44332211}, {0x9FFFD, 0x5A443322}, {0x9FFFF, 0x5A5A5A44}, {0xFFFFE, 0x44332211}};
  Memory memory;
  RecordingWindow window;
  memory.AttachVideoWindow(&window);
  for (uint32_t i = 0; i < 4; ++i) {
    memory.Write8(0x9FFFC + i, static_cast<uint8_t>(0x11 * (i + 1)));
    memory.Write8((0xFFFFE + i) & 0xFFFFF, static_cast<uint8_t>(0x11 * (i + 1)));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.linear);
    EXPECT_EQ(memory.Read32(c.linear), c.value);
  }
  memory.AttachVideoWindow(nullptr);
}

TEST(Memory, WithoutAVideoCardTheWindowIsPlainMemory) {
  Memory memory;
  memory.Write8(FarAddress{0xA000, 0x1234}, 0x42);
  EXPECT_EQ(memory.Read8(0xA1234), 0x42);
  // With no card attached, the window offers its whole 64 KB for direct access.
  EXPECT_EQ(memory.Window().WindowBytes().size(), kVideoWindowSize);
}

TEST(Memory, BlockCopiesMatchByteAccessAcrossTheWindowAndTheTop) {
  struct Case {
    const char* name;
    uint32_t linear;
    size_t length;
  };
  // The third case runs from 9FFF0h to just before B0010h: 16 bytes of RAM, the whole window and
  // 16 bytes of RAM again.
  const Case cases[] = {
      {"plain RAM", 0x20000, 300},
      {"into the window", 0x9FFFE, 4},
      {"through the whole window", 0x9FFF0, 0x10020},
      {"out of the window", 0xAFFFE, 4},
      {"over the top to address 0", 0xFFFFE, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Memory memory;
    std::vector<uint8_t> bytes(c.length);
    // The factor 7 is odd, so the pattern repeats only after 256 bytes and a copy shifted by a few
    // bytes shows.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    memory.WriteBlock(c.linear, bytes);
    // In the last case linear + i passes FFFFFh, and Read8 has to wrap it just as WriteBlock did.
    for (size_t i = 0; i < bytes.size(); ++i)
      ASSERT_EQ(memory.Read8(static_cast<uint32_t>(c.linear + i)), bytes[i]) << "byte " << i;
    std::vector<uint8_t> back(c.length);
    memory.ReadBlock(c.linear, back);
    EXPECT_EQ(back, bytes);
  }
}

TEST(Memory, RamSpansMustStayOutsideTheWindowAndInsideMemory) {
  Memory memory;
  struct Case {
    uint32_t linear;
    size_t length;
    bool allowed;
  };
  // A span may end right at the window or at the top of memory, but one byte more is refused,
  // since a span can't wrap. An empty span is allowed at 100000h and not beyond. With SIZE_MAX the
  // sum of start and length overflows to 1FFFFh, so a plain comparison of that sum would let it
  // through.
  const Case cases[] = {
      {0x20000, 0x10000, true}, {0x90000, 0x10000, true},   {0x90000, 0x10001, false}, {0xAFFFF, 1, false},
      {0xB0000, 0x8000, true},  {0xF0000, 0x10000, true},   {0xF0000, 0x10001, false}, {0x100000, 0, true},
      {0x100001, 0, false},     {0x20000, SIZE_MAX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.linear << " + " << c.length);
    if (c.allowed) {
      EXPECT_EQ(memory.Ram(c.linear, c.length).size(), c.length);
    } else {
      EXPECT_THROW(memory.Ram(c.linear, c.length), std::out_of_range);
    }
  }
  // The span refers to the memory itself; a copy would leave the byte at 20002h unchanged.
  memory.Ram(0x20000, 4)[2] = 9;
  EXPECT_EQ(memory.Read8(0x20002), 9);
}

}  // namespace
}  // namespace rarido::platform
