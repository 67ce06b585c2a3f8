/*
 * Pins down the emulated clock, first alone over a bare Memory and then through a whole Machine.
 * Under virtual time a Clock moves just when Advance or Poll is called, so expected tick counts
 * can be exact. The clock also keeps the BIOS tick count in emulated memory, which the tests read
 * back beside the accessors. The Machine tests show the other side: reads made for a program are
 * polls, which move time on and reach the poll hook.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/machine.h"
#include "platform/memory.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

// Linear address of the 32-bit tick count in the BIOS data area (0040:006C), where DOS programs
// read it directly.
constexpr uint32_t kTickCount = 0x46C;

TEST(Clock, TicksAndTimeOfDayUnderVirtualTime) {
  struct Case {
    double start;
    double advance;
    uint32_t ticks;
    const char* timeOfDay;
  };
  // Ticks are whole ones, rounded down: 10 s at about 18.2065 a second is 182.07, so 182. The last
  // row, a hundredth of a second before midnight, must give the day's last tick and not wrap
  // early.
  const Case cases[] = {
      {0, 0, 0, "00:00:00"},
      {0, 1.0, 18, "00:00:01"},
      {0, 10.0, 182, "00:00:10"},
      {9 * 3600.0, 0, 589891, "09:00:00"},
      {12 * 3600.0 + 34 * 60 + 56, 0.5, 824691, "12:34:56"},
      {23 * 3600.0 + 59 * 60 + 59, 0.99, kTicksPerDay - 1, "23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeOfDay);
    Memory memory;
    Clock clock(memory, ClockSource::Virtual, c.start);
    clock.Advance(c.advance);
    EXPECT_EQ(clock.ReadTicks(), c.ticks);
    EXPECT_EQ(memory.Read32(kTickCount), c.ticks);
    EXPECT_EQ(clock.TimeOfDay(), c.timeOfDay);
    // The seconds come from whole ticks, not from the finer time: after 10 s they are 182 /
    // 18.2065, about 9.996, although TimeOfDay already says 00:00:10.
    EXPECT_FLOAT_EQ(clock.SecondsSinceMidnight(), static_cast<float>(c.ticks / kTicksPerSecond));
  }
}

TEST(Clock, ReadingDoesNotLetVirtualTimePass) {
  Memory memory;
  Clock clock(memory, ClockSource::Virtual, 100);
  const uint32_t first = clock.ReadTicks();
  for (int i = 0; i < 1000; ++i) clock.ReadTicks();
  EXPECT_EQ(clock.ReadTicks(), first);
  EXPECT_DOUBLE_EQ(clock.Now(), 100);
}

TEST(Clock, EveryPollAddsOneStepSoATickTakesAboutFiftyFivePolls) {
  Memory memory;
  Clock clock(memory, ClockSource::Virtual, 0);
  int polls = 0;
  while (clock.ReadTicks() == 0) {
    clock.Poll();
    ++polls;
  }
  // One tick lasts about 0.0549 s. ReadTicks in the loop condition adds no time, so the number of
  // steps needed to pass that point, rounded up, is the exact count.
  EXPECT_EQ(polls, static_cast<int>(std::ceil(1 / kTicksPerSecond / kVirtualPollStep)));
  EXPECT_NEAR(clock.Now(), polls * kVirtualPollStep, 1e-9);
}

TEST(Clock, MidnightWrapsTheTickCountAndSetsTheFlagOnce) {
  Memory memory;
  Clock clock(memory, ClockSource::Virtual, kSecondsPerDay - 0.5);
  EXPECT_EQ(clock.TimeOfDay(), "23:59:59");
  EXPECT_GT(clock.ReadTicks(), kTicksPerDay - 20);
  EXPECT_FALSE(clock.TakeMidnightFlag());
  clock.Advance(1.0);
  EXPECT_EQ(clock.TimeOfDay(), "00:00:00");
  EXPECT_EQ(clock.ReadTicks(), 9u);
  // Nine whole ticks are about 0.494 s; the tolerance allows for one tick of rounding.
  EXPECT_NEAR(clock.SecondsSinceMidnight(), 0.5f, 0.06f);
  EXPECT_TRUE(clock.TakeMidnightFlag());
  EXPECT_FALSE(clock.TakeMidnightFlag());
}

TEST(Clock, ElapsedTicksCountOnAcrossMidnightWhileTheBiosCountWraps) {
  Memory memory;
  Clock clock(memory, ClockSource::Virtual, kSecondsPerDay - 0.5);
  const uint64_t before = clock.ElapsedTicks();
  EXPECT_EQ(before, clock.ReadTicks());
  for (int day = 1; day <= 3; ++day) {
    // Half a second after midnight each time.
    clock.Advance(day == 1 ? 1.0 : kSecondsPerDay);
    EXPECT_LT(memory.Read32(kTickCount), 20u) << "the BIOS count wraps, day " << day;
    // Taking the flag clears it, so a true result on each day shows that every midnight sets it
    // anew.
    EXPECT_TRUE(clock.TakeMidnightFlag());
    EXPECT_EQ(clock.ElapsedTicks(), day * uint64_t{kTicksPerDay} + clock.ReadTicks());
  }
  // Two days and a second, less the BIOS day's last ticks it never counts.
  EXPECT_NEAR(static_cast<double>(clock.ElapsedTicks() - before), 2.0 * kTicksPerDay + kTicksPerSecond, 3);
}

TEST(Clock, TheStartTimeIsTakenWithinOneDay) {
  Memory memory;
  Clock late(memory, ClockSource::Virtual, kSecondsPerDay + 60);
  EXPECT_EQ(late.TimeOfDay(), "00:01:00");
}

TEST(Clock, RealTimeFollowsTheHostClock) {
  Memory memory;
  Clock clock(memory, ClockSource::Real, 0);
  const double now = clock.Now();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, kSecondsPerDay);
  const std::string text = clock.TimeOfDay();
  // The host's time can't be predicted, so only the range and the HH:MM:SS shape are checked.
  ASSERT_EQ(text.size(), 8u);
  EXPECT_EQ(text[2], ':');
  EXPECT_EQ(text[5], ':');
}

TEST(MachineClock, ProgramReadsArePollsAndTheHookSeesThem) {
  testing_support::TestMachine test;
  Machine& machine = *test.machine;
  std::vector<PollKind> seen;
  machine.SetPollHook([&](PollKind kind) { seen.push_back(kind); });
  const double start = machine.clock().Now();
  machine.ReadTicks();
  machine.SecondsSinceMidnight();
  machine.TimeOfDay();
  machine.ReadKeyNoWait();
  RegisterBlock mouse;
  mouse.ax = 3;
  machine.CallInterrupt(0x33, mouse);
  RegisterBlock timer;
  machine.CallInterrupt(0x1A, timer);
  machine.In(0x3DA);
  const std::vector<PollKind> expected = {PollKind::Clock,    PollKind::Clock, PollKind::Clock,
                                          PollKind::Keyboard, PollKind::Mouse, PollKind::Clock,
                                          PollKind::Retrace};
  EXPECT_EQ(seen, expected);
  EXPECT_NEAR(machine.clock().Now() - start, expected.size() * kVirtualPollStep, 1e-9);
}

TEST(MachineClock, TimerInterruptGivesTheTickCountInCxDx) {
  testing_support::TemporaryDrive drive;
  MachineSettings settings = testing_support::TestSettings(drive.Root());
  settings.startSecondsSinceMidnight = 23 * 3600;  // 1507358 ticks = 0017:001E
  Machine machine(settings);
  RegisterBlock regs;
  machine.CallInterrupt(0x1A, regs);
  const uint32_t ticks = static_cast<uint32_t>(regs.cx) << 16 | regs.dx;
  EXPECT_EQ(ticks, machine.memory().Read32(kTickCount));
  // The interrupt is itself a poll, so the expected count includes one step after 23:00.
  EXPECT_EQ(ticks, static_cast<uint32_t>((23 * 3600 + kVirtualPollStep) * kTicksPerSecond));
  EXPECT_EQ(regs.al(), 0);
}

}  // namespace
}  // namespace rarido::platform
