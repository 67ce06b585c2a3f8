/*
 * Checks how the emulated machine carries a software interrupt to its handler. The vector in low
 * memory gives a far address, the handler registered for that address runs on a register block,
 * and the results go back to the caller. A test therefore needs both a registered handler and a
 * vector pointing at it before CallInterrupt has an effect. Further tests cover the built-in BIOS
 * and DOS services, the end of the program as an exception, and handlers that are replaced or
 * fail. Tests that need a machine build a fresh one, so vectors and handlers don't carry over.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "platform/program_end.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

using testing_support::TestMachine;

// SetAh replaces the upper byte alone, so 1234h becomes AB34h; SetDl leaves the upper half of DX
// at the zero it starts with, which gives 00CDh.
TEST(RegisterBlock, ByteHalvesShareTheWords) {
  RegisterBlock regs;
  regs.ax = 0x1234;
  EXPECT_EQ(regs.ah(), 0x12);
  EXPECT_EQ(regs.al(), 0x34);
  regs.SetAh(0xAB);
  regs.SetDl(0xCD);
  EXPECT_EQ(regs.ax, 0xAB34);
  EXPECT_EQ(regs.dx, 0x00CD);
}

TEST(Interrupts, VectorsLiveInTheTableAtAddressZero) {
  TestMachine test;
  Machine& machine = *test.machine;
  // Vector n takes the four bytes at 4n, the offset first and the segment two bytes on, so vector
  // C2h lies at 308h.
  machine.SetVector(0xC2, FarAddress{0x2000, 0x0100});
  EXPECT_EQ(machine.memory().Read16(0xC2 * 4), 0x0100);
  EXPECT_EQ(machine.memory().Read16(0xC2 * 4 + 2), 0x2000);
  // Now the other way round: a vector poked into memory must be what Vector() returns, so the
  // machine can't rely on a separate copy that SetVector alone updates.
  machine.memory().Write16(0x60 * 4, 0x0042);
  machine.memory().Write16(0x60 * 4 + 2, 0x3000);
  EXPECT_EQ(machine.Vector(0x60), (FarAddress{0x3000, 0x0042}));
}

TEST(Interrupts, TheHandlerAtTheVectorsAddressRunsAndItsRegistersAreStoredBack) {
  TestMachine test;
  Machine& machine = *test.machine;
  // Two far addresses with the same linear address are one handler.
  machine.RegisterHandler(FarAddress{0x2000, 0x0010}, [](RegisterBlock& regs) {
    regs.ax = static_cast<uint16_t>(regs.bx + regs.cx);
    regs.bp = 0x7777;
    regs.flags = 1;
  });
  // 2001:0000 and 2000:0010 both make linear 20010h, so the handler must be found by linear
  // address and not by comparing segment and offset.
  machine.SetVector(0xC2, FarAddress{0x2001, 0x0000});
  RegisterBlock regs;
  regs.bx = 2;
  regs.cx = 3;
  regs.ds = 0x1000;
  regs.es = 0x1100;
  machine.CallInterrupt(0xC2, regs);
  EXPECT_EQ(regs.ax, 5);
  EXPECT_EQ(regs.bp, 0x7777);
  EXPECT_EQ(regs.flags, 1);
  EXPECT_EQ(regs.ds, 0x1000);
  EXPECT_EQ(regs.es, 0x1100);
}

// FFFFh in DS or ES asks the machine to keep its current segment. In the case "DS kept" the second
// call passes FFFFh and 1100h, and the handler sees 4000h and 1100h.
TEST(Interrupts, SegmentRegistersAreLoadedOnlyWhenNotFFFF) {
  struct Case {
    const char* name;
    uint16_t ds, es;
    uint16_t seenDs, seenEs;
  };
  const Case cases[] = {
      {"both loaded", 0x1000, 0x1100, 0x1000, 0x1100},
      {"DS kept", 0xFFFF, 0x1100, 0x4000, 0x1100},
      {"ES kept", 0x1000, 0xFFFF, 0x1000, 0x4100},
      {"both kept", 0xFFFF, 0xFFFF, 0x4000, 0x4100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine test;
    Machine& machine = *test.machine;
    uint16_t seenDs = 0, seenEs = 0;
    machine.RegisterHandler(FarAddress{0x2000, 0}, [&](RegisterBlock& regs) {
      seenDs = regs.ds;
      seenEs = regs.es;
    });
    machine.SetVector(0xC2, FarAddress{0x2000, 0});
    // This first call is made for its side effect: it leaves 4000h and 4100h as the machine's
    // segments, values that differ from those in the table, so a kept register can be told from a
    // loaded one.
    RegisterBlock setup;
    setup.ds = 0x4000;
    setup.es = 0x4100;
    machine.CallInterrupt(0xC2, setup);
    RegisterBlock regs;
    regs.ds = c.ds;
    regs.es = c.es;
    machine.CallInterrupt(0xC2, regs);
    EXPECT_EQ(seenDs, c.seenDs);
    EXPECT_EQ(seenEs, c.seenEs);
    // The caller gets the segments that were in force, so the FFFFh it passed doesn't come back,
    // and the machine holds them for the next call.
    EXPECT_EQ(regs.ds, c.seenDs);
    EXPECT_EQ(regs.es, c.seenEs);
    EXPECT_EQ(machine.DataSegment(), c.seenDs);
    EXPECT_EQ(machine.ExtraSegment(), c.seenEs);
  }
}

TEST(Interrupts, AVectorWithoutAHandlerLeavesTheRegistersUnchanged) {
  TestMachine test;
  Machine& machine = *test.machine;
  // 00h and FFh are the two ends of the vector table.
  for (uint8_t number : {uint8_t{0x00}, uint8_t{0x60}, uint8_t{0xC2}, uint8_t{0xFF}}) {
    SCOPED_TRACE(static_cast<int>(number));
    // The values from 1111h to 7777h differ, so a register among them that was cleared or
    // exchanged shows up when the whole block is compared.
    RegisterBlock regs{0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x0001, 0xFFFF, 0xFFFF};
    const RegisterBlock before = regs;
    machine.CallInterrupt(number, regs);
    EXPECT_EQ(regs, before);
  }
}

TEST(Interrupts, PowerOnServicesHaveDistinctEntriesInTheBiosSegment) {
  TestMachine test;
  Machine& machine = *test.machine;
  const uint8_t services[] = {0x10, 0x16, 0x1A, 0x21, 0x33};
  for (size_t i = 0; i < std::size(services); ++i) {
    SCOPED_TRACE(static_cast<int>(services[i]));
    EXPECT_EQ(machine.Vector(services[i]).segment, 0xF000);
    EXPECT_NE(machine.Vector(services[i]), kUnhandledEntry);
    // Comparing with the earlier services covers all ten pairs. Handlers are found by address, so
    // two services with the same entry would end up with one handler between them.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(machine.Vector(services[i]), machine.Vector(services[j]));
  }
  EXPECT_EQ(machine.Vector(0xC2), kUnhandledEntry);
}

// The answer rests on two things: the linear address vector 10h points to, and whether the
// built-in handler still sits at the BIOS entry. It goes by the present state, so a vector set
// away and back counts as in place, while an empty handler registered at the entry doesn't.
TEST(Interrupts, TheVideoBiosIsInPlaceUntilItsVectorOrItsHandlerChanges) {
  // Static, so the lambdas below can use it without a capture; with a capture they wouldn't
  // convert to the function pointer in Case.
  static constexpr FarAddress kHook{0x3000, 0x0040};
  struct Case {
    const char* name;
    void (*change)(Machine& machine);
    bool inPlace;
  };
  const Case cases[] = {
      {"as at power-on", [](Machine&) {}, true},
      {"another vector's handler registered",
       [](Machine& m) { m.RegisterHandler(kHook, [](RegisterBlock&) {}); }, true},
      {"vector 10h set to a program's routine", [](Machine& m) { m.SetVector(0x10, kHook); }, false},
      {"vector 10h poked in memory", [](Machine& m) { m.memory().Write16(0x10 * 4, 0x1234); }, false},
      {"vector 10h set away and back",
       [](Machine& m) {
         m.SetVector(0x10, kHook);
         m.SetVector(0x10, kVideoBiosEntry);
       },
       true},
      {"vector 10h at the same place by another segment",
       [](Machine& m) {
         // One segment up is 16 bytes up, so taking 16 off the offset gives the same linear
         // address. This holds as long as the entry's offset is at least 16, since a smaller one
         // would wrap.
         m.SetVector(0x10, FarAddress{static_cast<uint16_t>(kVideoBiosEntry.segment + 1),
                                      static_cast<uint16_t>(kVideoBiosEntry.offset - 16)});
       },
       true},
      {"a handler registered at the BIOS entry",
       [](Machine& m) { m.RegisterHandler(kVideoBiosEntry, [](RegisterBlock&) {}); }, false},
      {"the BIOS entry's handler removed", [](Machine& m) { m.RegisterHandler(kVideoBiosEntry, nullptr); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine test;
    c.change(*test.machine);
    EXPECT_EQ(test.machine->VideoBiosInPlace(), c.inPlace);
  }
}

TEST(Interrupts, DosSetsAndGetsVectors) {
  TestMachine test;
  Machine& machine = *test.machine;
  int calls = 0;
  machine.RegisterHandler(FarAddress{0x2000, 0x0400}, [&](RegisterBlock&) { ++calls; });
  RegisterBlock set;
  // Function 25h takes the vector number in AL and the address in DS:DX, so 25C2h points vector
  // C2h at 2000:0400.
  set.ax = 0x25C2;
  set.ds = 0x2000;
  set.dx = 0x0400;
  machine.CallInterrupt(0x21, set);
  EXPECT_EQ(machine.Vector(0xC2), (FarAddress{0x2000, 0x0400}));
  RegisterBlock call;
  call.ds = call.es = 0xFFFF;
  machine.CallInterrupt(0xC2, call);
  EXPECT_EQ(calls, 1);

  // Function 35h returns the vector in ES:BX. The returned ES also becomes the machine's extra
  // segment, although the caller passed FFFFh to keep the old one.
  RegisterBlock get;
  get.ax = 0x35C2;
  get.ds = get.es = 0xFFFF;
  machine.CallInterrupt(0x21, get);
  EXPECT_EQ(get.es, 0x2000);
  EXPECT_EQ(get.bx, 0x0400);
  EXPECT_EQ(machine.ExtraSegment(), 0x2000);
}

TEST(Interrupts, DosTimeOfDayAndExit) {
  testing_support::TemporaryDrive drive;
  MachineSettings settings = testing_support::TestSettings(drive.Root());
  // 13:05:09.5 is 47109.5 seconds after midnight. Function 2Ch splits it into CH, CL, DH and DL,
  // the last in hundredths, so the half second reads as 50.
  settings.startSecondsSinceMidnight = 13 * 3600 + 5 * 60 + 9.5;
  Machine machine(settings);
  RegisterBlock regs;
  regs.ax = 0x2C00;
  machine.CallInterrupt(0x21, regs);
  EXPECT_EQ(regs.ch(), 13);
  EXPECT_EQ(regs.cl(), 5);
  EXPECT_EQ(regs.dh(), 9);
  EXPECT_EQ(regs.dl(), 50);

  RegisterBlock exit;
  // Function 4Ch ends the program with the status in AL, here 3. It doesn't return: ProgramEnd
  // passes up through CallInterrupt, and the FAIL is reached only if it doesn't.
  exit.ax = 0x4C03;
  try {
    machine.CallInterrupt(0x21, exit);
    FAIL() << "function 4Ch returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.Status(), 3);
  }
}

TEST(Interrupts, EndProgramThrowsItsMessageAndStatus) {
  TestMachine test;
  try {
    test.machine->EndProgram("Sub gesperrt!", 2);
  } catch (const ProgramEnd& end) {
    EXPECT_STREQ(end.what(), "Sub gesperrt!");
    EXPECT_EQ(end.Status(), 2);
  }
}

// The handler lookups of the last two addresses are remembered between calls;
// every change of the handlers or of the vector must still reach the next
// call, also for the address looked up before the most recent one.
TEST(Interrupts, TheNextCallSeesEveryChangeOfHandlersAndVectors) {
  constexpr FarAddress kFirst{0x2000, 0x0010};
  constexpr FarAddress kSecond{0x2000, 0x0020};
  struct Case {
    const char* name;
    void (*change)(Machine& machine, int& calledBy);
    int expected;  // which handler the second call runs, 0 for none
  };
  const Case cases[] = {
      {"unchanged", [](Machine&, int&) {}, 1},
      {"handler replaced",
       [](Machine& m, int& calledBy) {
         m.RegisterHandler(kFirst, [&calledBy](RegisterBlock&) { calledBy = 3; });
       },
       3},
      {"handler removed", [](Machine& m, int&) { m.RegisterHandler(kFirst, nullptr); }, 0},
      {"vector moved", [](Machine& m, int&) { m.SetVector(0xC2, kSecond); }, 2},
      {"vector moved to an address without a handler",
       [](Machine& m, int&) { m.SetVector(0xC2, kUnhandledEntry); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine test;
    Machine& machine = *test.machine;
    int calledBy = 0;
    machine.RegisterHandler(kFirst, [&calledBy](RegisterBlock&) { calledBy = 1; });
    machine.RegisterHandler(kSecond, [&calledBy](RegisterBlock&) { calledBy = 2; });
    machine.SetVector(0xC2, kFirst);
    machine.SetVector(0xC3, kSecond);
    RegisterBlock regs;
    machine.CallInterrupt(0xC2, regs);
    EXPECT_EQ(calledBy, 1);
    // Makes kSecond the most recent lookup and kFirst the one before it, so the last call below
    // would show a stale entry for kFirst.
    machine.CallInterrupt(0xC3, regs);
    EXPECT_EQ(calledBy, 2);
    // Without this reset, a last call that runs no handler would show the 2 left from the call
    // before instead of 0.
    calledBy = 0;
    c.change(machine, calledBy);
    machine.CallInterrupt(0xC2, regs);
    EXPECT_EQ(calledBy, c.expected);
  }
}

// A handler that replaces itself keeps running with its own state; the
// replacement serves the next call.
TEST(Interrupts, AHandlerThatReplacesItselfFinishesItsCall) {
  TestMachine test;
  Machine& machine = *test.machine;
  constexpr FarAddress kEntry{0x2000, 0x0030};
  const std::string marker = "first handler state, long enough to live on the heap";
  std::string seen;
  // The handler captures its own copy of the marker and reads it after registering the
  // replacement. If RegisterHandler destroyed the running lambda, that read would touch freed
  // memory. AX = 1 after the first call shows that the old handler ran to its end, AX = 2 after
  // the second that the new one took over.
  machine.RegisterHandler(kEntry, [&machine, &seen, marker](RegisterBlock& regs) {
    machine.RegisterHandler(kEntry, [](RegisterBlock& r) { r.ax = 2; });
    seen = marker;
    regs.ax = 1;
  });
  machine.SetVector(0xC2, kEntry);
  RegisterBlock regs;
  machine.CallInterrupt(0xC2, regs);
  EXPECT_EQ(seen, marker);
  EXPECT_EQ(regs.ax, 1);
  machine.CallInterrupt(0xC2, regs);
  EXPECT_EQ(regs.ax, 2);
}

// A handler that fails (the program ends inside it) leaves the caller's
// registers as they were.
TEST(Interrupts, AFailingHandlerLeavesTheRegistersUnchanged) {
  TestMachine test;
  Machine& machine = *test.machine;
  constexpr FarAddress kEntry{0x2000, 0x0040};
  // AX is changed before the exception, so a handler working straight on the caller's block would
  // be noticed. Results may be copied back only after a normal return.
  machine.RegisterHandler(kEntry, [&machine](RegisterBlock& regs) {
    regs.ax = 0xDEAD;
    machine.EndProgram("stop", 1);
  });
  machine.SetVector(0xC2, kEntry);
  RegisterBlock regs{0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x0001, 0x3000, 0x3100};
  const RegisterBlock before = regs;
  EXPECT_THROW(machine.CallInterrupt(0xC2, regs), ProgramEnd);
  EXPECT_EQ(regs, before);
}

}  // namespace
}  // namespace rarido::platform
