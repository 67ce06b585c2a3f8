/*
 * Covers the keyboard from key names down to interrupt 16h. A name becomes a pair of character and
 * scan code, Push puts the pair into a ring buffer in emulated memory, and ReadKeyNoWait, Take or
 * the BIOS service removes it. The buffer and its two pointers are ordinary memory, so a test can
 * also fill it by hand. The waiting service calls a poll hook, through which the host types, and
 * runs on virtual time, so that a wait without a key comes to an end.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/program_end.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

// The pointers are offsets in segment 40h: the value 1Eh stands for linear 41Eh, where the first
// key goes. Equal pointers mean an empty buffer.
constexpr uint32_t kHead = 0x41A;
constexpr uint32_t kTail = 0x41C;

TEST(Keyboard, NamedKeys) {
  struct Case {
    const char* name;
    uint8_t character;
    uint8_t scanCode;
  };
  // Names such as ENTER, tab and f6 match in either letter case. A single character names itself
  // and gets the scan code of the key it is on, so "1" and "!" share 2. Character 0 marks a key
  // without a character.
  const Case cases[] = {
      {"Escape", 27, 1}, {"ENTER", 13, 28}, {"tab", 9, 15}, {"Backspace", 8, 14}, {"Space", 32, 57},
      {"F1", 0, 59},     {"F5", 0, 63},     {"f6", 0, 64},  {"F7", 0, 65},        {"F10", 0, 68},
      {"F11", 0, 133},   {"F12", 0, 134},   {"Up", 0, 72},  {"Left", 0, 75},      {"Right", 0, 77},
      {"Down", 0, 80},   {"a", 'a', 30},    {"A", 'A', 30}, {"1", '1', 2},        {"!", '!', 2},
      {"z", 'z', 44},    {"/", '/', 53},    {"?", '?', 53}, {"\\", '\\', 43},     {" ", ' ', 57},
      {"q", 'q', 16},    {"p", 'p', 25},    {"l", 'l', 38}, {"m", 'm', 50},       {"~", '~', 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Key> key = KeyByName(c.name);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->character, c.character);
    EXPECT_EQ(key->scanCode, c.scanCode);
  }
}

TEST(Keyboard, UnknownNamesGiveNothing) {
  // F0 and F13 lie just outside the function keys; the other names show that blanks aren't trimmed
  // and that a longer name doesn't match by its start.
  for (const char* name : {"", "F0", "F13", "Esc ", "Enterx", "ab"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(KeyByName(name).has_value());
  }
}

TEST(Keyboard, ReadKeyNoWaitGivesNothingOneByteOrZeroAndTheScanCode) {
  struct Case {
    const char* name;
    Key key;
    std::string expected;
  };
  // Key lists the scan code first, the reverse of the table above. Character E0h counts as
  // extended here just as 0 does, while 81h is an ordinary byte. The two-byte results start with a
  // zero, so they need an explicit length; a plain literal would give an empty string.
  const Case cases[] = {
      {"ordinary", {30, 'a'}, "a"},
      {"escape", {1, 27}, "\x1B"},
      {"extended F5", {63, 0}, std::string("\0\x3F", 2)},
      {"grey arrow with E0h", {75, 0xE0}, std::string("\0\x4B", 2)},
      {"high byte", {0, 0x81}, "\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Memory memory;
    Keyboard keyboard(memory);
    EXPECT_EQ(keyboard.ReadKeyNoWait(), "");
    ASSERT_TRUE(keyboard.Push(c.key));
    EXPECT_EQ(keyboard.ReadKeyNoWait(), c.expected);
    EXPECT_EQ(keyboard.ReadKeyNoWait(), "");
  }
}

TEST(Keyboard, TheRingBufferLivesInTheBiosDataArea) {
  Memory memory;
  Keyboard keyboard(memory);
  EXPECT_EQ(memory.Read16(kHead), 0x1E);
  EXPECT_EQ(memory.Read16(kTail), 0x1E);
  // A key takes one word with the scan code in the upper byte, so 1Eh and 'a' (61h) are stored as
  // 1E61h and the tail moves on by 2.
  keyboard.Push(Key{0x1E, 'a'});
  EXPECT_EQ(memory.Read16(0x41E), 0x1E61);
  EXPECT_EQ(memory.Read16(kTail), 0x20);
  // A key the program's own code puts into the buffer is read like any other.
  memory.Write16(0x420, 0x3062);
  memory.Write16(kTail, 0x22);
  // Removes the 'a', so that the next read gets the word 3062h written by hand: 'b' with scan code
  // 30h.
  keyboard.Take();
  EXPECT_EQ(keyboard.ReadKeyNoWait(), "b");
  EXPECT_TRUE(keyboard.BufferEmpty());
}

TEST(Keyboard, FifteenKeysFitAndTheSixteenthIsDropped) {
  Memory memory;
  Keyboard keyboard(memory);
  // A round takes 16 keys through the buffer, 15 letters and the 'x', which is one full turn of
  // its sixteen words. One word has to stay free, because a full buffer would otherwise look like
  // an empty one.
  for (int round = 0; round < 3; ++round) {  // again after the pointers wrapped
    SCOPED_TRACE(round);
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.Push(KeyForCharacter(static_cast<uint8_t>('a' + i))));
    EXPECT_FALSE(keyboard.Push(KeyForCharacter('z')));
    std::string typed;
    for (std::string key = keyboard.ReadKeyNoWait(); !key.empty(); key = keyboard.ReadKeyNoWait())
      typed += key;
    EXPECT_EQ(typed, "abcdefghijklmno");
    EXPECT_TRUE(keyboard.Push(KeyForCharacter('x')));
    EXPECT_EQ(keyboard.ReadKeyNoWait(), "x");
  }
}

TEST(KeyboardBios, PeekLeavesTheKeyAndWaitTakesIt) {
  testing_support::TestMachine test;
  Machine& machine = *test.machine;
  RegisterBlock peek;
  // AH = 1 looks for a key without waiting and answers in the zero flag, bit 40h of the flags.
  peek.ax = 0x0100;
  machine.CallInterrupt(0x16, peek);
  EXPECT_NE(peek.flags & 0x40, 0) << "zero flag set: no key";
  machine.keyboard().Push(Key{0x3F, 0});
  peek.ax = 0x0100;
  machine.CallInterrupt(0x16, peek);
  EXPECT_EQ(peek.flags & 0x40, 0);
  EXPECT_EQ(peek.ax, 0x3F00);
  RegisterBlock wait;
  machine.CallInterrupt(0x16, wait);
  EXPECT_EQ(wait.ax, 0x3F00);
  EXPECT_TRUE(machine.keyboard().BufferEmpty());
}

TEST(KeyboardBios, WaitPollsUntilTheHostTypesAKey) {
  testing_support::TestMachine test;
  Machine& machine = *test.machine;
  int polls = 0;
  machine.SetPollHook([&](PollKind kind) {
    // The key arrives at poll 500, and a poll moves the virtual clock on by one step, so both the
    // count and the elapsed time are known exactly.
    if (kind == PollKind::Keyboard && ++polls == 500) machine.keyboard().Push(*KeyByName("Enter"));
  });
  const double start = machine.clock().Now();
  RegisterBlock wait;
  machine.CallInterrupt(0x16, wait);
  EXPECT_EQ(wait.ax, 0x1C0D);
  EXPECT_EQ(polls, 500);
  EXPECT_NEAR(machine.clock().Now() - start, 500 * kVirtualPollStep, 1e-9);
}

TEST(KeyboardBios, AWaitForAKeyThatNeverComesEndsUnderVirtualTime) {
  testing_support::TestMachine test;
  // Nothing types a key here; without the ProgramEnd this call would not return.
  RegisterBlock wait;
  EXPECT_THROW(test.machine->CallInterrupt(0x16, wait), ProgramEnd);
}

}  // namespace
}  // namespace rarido::platform
