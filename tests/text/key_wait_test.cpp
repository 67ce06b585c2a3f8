/*
 * Runs WaitKey and BlinkTimer against virtual time and checks when they return or flip, including
 * what happens when the clock passes midnight. WaitKey blocks, so its key has to arrive from
 * inside the machine's poll hook, which KeyAfter installs for the length of a test. BlinkTimer
 * returns at once, so it is called either once with a prepared NextBlinkTime or repeatedly in a
 * loop. The cases compare elapsed virtual seconds, never real ones.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "library/text/text.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "tests/text/text_fixture.h"

namespace {

using rarido::BlinkTimer;
using rarido::WaitKey;

// 32400 seconds, far enough from midnight that no wait in these cases meets the clock's restart.
constexpr double kNineOClock = 9 * 3600.0;
constexpr double kHalfSecondToMidnight = rarido::platform::kSecondsPerDay - 0.5;
// The length of one clock tick, about 55 ms, which is the precision a wait can be held to.
constexpr double kTick = 1.0 / rarido::platform::kTicksPerSecond;

// Pushes one key once the virtual clock has run for `delay` seconds.
class KeyAfter {
 public:
  KeyAfter(text_tests::TextLibrary& t, double delay, rarido::platform::Key key) : machine_(t.machine) {
    const double begin = machine_.clock().Now();
    // The hook keeps this and a reference to t, so both must outlive it; that is also why the
    // class cannot be copied.
    machine_.SetPollHook([this, &t, begin, delay, key](rarido::platform::PollKind) {
      // The hook runs on every poll, so the flag keeps it from pushing the key again after the
      // first time.
      if (pushed_ || t.SecondsSince(begin) < delay) return;
      machine_.keyboard().Push(key);
      pushed_ = true;
    });
  }
  // Takes the hook away before the object it points to is gone; a later poll would otherwise reach
  // a dead object.
  ~KeyAfter() { machine_.SetPollHook(nullptr); }
  KeyAfter(const KeyAfter&) = delete;
  KeyAfter& operator=(const KeyAfter&) = delete;

 private:
  rarido::platform::Machine& machine_;
  bool pushed_ = false;
};

struct WaitCase {
  const char* label;
  double start;  // seconds since midnight when the wait begins
  // In milliseconds: 0 waits without limit, and a negative value returns at once without taking a
  // key.
  int16_t timeout;
  double keyDelay;      // seconds until a key comes; negative: a key waits before the call
  double returnsAfter;  // seconds of virtual time the wait lasts, within a tick
  bool bufferEmpty;     // after the wait
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.label; }

class WaitKeyCases : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitKeyCases, ReturnsOnAKeyOrTheTimeOut) {
  const WaitCase& c = GetParam();
  text_tests::TextLibrary t(c.start);
  const rarido::platform::Key key = rarido::platform::KeyForCharacter('k');
  if (c.keyDelay < 0) t.PushKey(key);
  // SecondsSince stays below one day, 86400 seconds, so a delay of 1e9 is never reached and the
  // hook pushes nothing in the cases whose key is already waiting.
  KeyAfter later(t, c.keyDelay < 0 ? 1e9 : c.keyDelay, key);
  const double begin = t.machine.clock().Now();

  WaitKey(t.lib, c.timeout);

  const double elapsed = t.SecondsSince(begin);
  // The wait may end up to one tick off, plus 5 ms of slack: about 0.06 s in all.
  EXPECT_NEAR(elapsed, c.returnsAfter, kTick + 0.005);
  // Shows whether the wait consumed the key. In NegativeReturnsAtOnce the key is still there; in
  // OneSecondWithoutKey the buffer is empty because the key was due only at 5 s.
  EXPECT_EQ(t.machine.keyboard().BufferEmpty(), c.bufferEmpty);
}

// In the midnight case the wait starts at 86399.5 s, so its deadline would be 86400.5 s, a reading
// the clock never reaches. The key comes 3 s later, when the clock shows 2.5 s.
INSTANTIATE_TEST_SUITE_P(Waits, WaitKeyCases,
                         ::testing::Values(WaitCase{"ZeroWaitsForTheKey", kNineOClock, 0, 2.5, 2.5, true},
                                           WaitCase{"ZeroTakesAWaitingKey", kNineOClock, 0, -1, 0, true},
                                           WaitCase{"OneSecondWithoutKey", kNineOClock, 1000, 5, 1.0, true},
                                           WaitCase{"OneSecondEndsOnAKey", kNineOClock, 1000, 0.3, 0.3, true},
                                           WaitCase{"NegativeReturnsAtOnce", kNineOClock, -5, -1, 0, false},
                                           WaitCase{"MinimumNegative", kNineOClock, -32768, -1, 0, false},
                                           // The deadline lies past midnight, where the clock starts
                                           // again at 0: the wait lasts until a key comes.
                                           WaitCase{"AcrossMidnightWaitsForAKey", kHalfSecondToMidnight, 1000,
                                                    3, 3, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Two keys are waiting: the wait must take "x" and leave "y", not empty the whole buffer.
TEST(WaitKey, TakesOnlyTheKeyThatEndsTheWait) {
  text_tests::TextLibrary t;
  t.PushText("xy");
  WaitKey(t.lib, 0);
  EXPECT_EQ(t.machine.keyboard().ReadKeyNoWait(), "y");
}

struct BlinkCase {
  const char* label;
  const char* command;
  int16_t period;
  int16_t variable;
  bool due;  // NextBlinkTime has passed
  int16_t expectedVariable;
  bool moves;  // NextBlinkTime becomes now + period
};
void PrintTo(const BlinkCase& c, std::ostream* os) { *os << c.label; }

class BlinkTimerCases : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(BlinkTimerCases, FlipsTheVariableWhenThePeriodHasRunOut) {
  const BlinkCase& c = GetParam();
  text_tests::TextLibrary t;
  const float before = rarido::NowMilliseconds(t.lib);
  const float initial = c.due ? before - 1 : before + 10000;
  // Set directly so that one call is enough to decide between due and not due, without letting a
  // period pass first.
  t.lib.NextBlinkTime = initial;
  int16_t variable = c.variable;

  BlinkTimer(t.lib, c.command, c.period, variable);

  const float after = rarido::NowMilliseconds(t.lib);
  EXPECT_EQ(variable, c.expectedVariable);
  // The variable and the time are checked apart because they can differ: with the variable at 2
  // nothing flips, yet the next time still moves on.
  if (c.moves) {
    // The moment at which BlinkTimer read the clock is not known, only that it lies between the
    // two readings here; taking the period off the new time must give a value in that range.
    EXPECT_GE(t.lib.NextBlinkTime - c.period, before);
    EXPECT_LE(t.lib.NextBlinkTime - c.period, after);
  } else {
    // Exact comparison of floats is right here, as the field must not have been written at all.
    EXPECT_EQ(t.lib.NextBlinkTime, initial);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, BlinkTimerCases,
                         ::testing::Values(BlinkCase{"ZeroBecomesOne", "CTRL", 300, 0, true, 1, true},
                                           BlinkCase{"OneBecomesZero", "CTRL", 300, 1, true, 0, true},
                                           BlinkCase{"LowerCaseCommand", "ctrl", 300, 0, true, 1, true},
                                           BlinkCase{"PeriodZeroNeverFlips", "CTRL", 0, 1, true, 1, false},
                                           BlinkCase{"VariableTwoStaysButTimeMoves", "CTRL", 300, 2, true, 2,
                                                     true},
                                           BlinkCase{"NotYetDue", "CTRL", 300, 0, false, 0, false},
                                           BlinkCase{"OtherCommand", "BLINK", 300, 0, true, 0, false},
                                           BlinkCase{"CommandIsNotTrimmed", " CTRL", 300, 0, true, 0, false}),
                         [](const auto& info) { return std::string(info.param.label); });

struct BlinkRunCase {
  const char* label;
  double start;
  int minFlips;
  int maxFlips;
};
void PrintTo(const BlinkRunCase& c, std::ostream* os) { *os << c.label; }

class BlinkTimerRuns : public ::testing::TestWithParam<BlinkRunCase> {};

// Two seconds of polling with a 300 ms period: the period rounds up to whole
// ticks (about 330 ms), so six or seven flips; across midnight the timer stops
// after its first flip because the clock restarts below NextBlinkTime.
TEST_P(BlinkTimerRuns, FlipsOncePerPeriod) {
  const BlinkRunCase& c = GetParam();
  text_tests::TextLibrary t(c.start);
  const double begin = t.machine.clock().Now();
  int16_t variable = 0;
  int flips = 0;
  // Nothing in the loop advances time explicitly; it ends because virtual time moves on with the
  // clock reading and the BlinkTimer call.
  while (t.SecondsSince(begin) < 2.0) {
    // BlinkTimer returns nothing about a flip, so one is recognised by comparing the variable
    // before and after the call.
    const int16_t previous = variable;
    BlinkTimer(t.lib, "CTRL", 300, variable);
    if (variable != previous) ++flips;
  }
  EXPECT_GE(flips, c.minFlips);
  EXPECT_LE(flips, c.maxFlips);
}

// In the morning, flips about 0.33 s apart fit six or seven times into two seconds. At 0.2 s
// before midnight the first flip sets the next time to about 86400.1 s, and the clock, back at 0,
// only gets to about 1.8 s before the loop ends.
INSTANTIATE_TEST_SUITE_P(Clock, BlinkTimerRuns,
                         ::testing::Values(BlinkRunCase{"Morning", kNineOClock, 6, 7},
                                           BlinkRunCase{"AcrossMidnight",
                                                        rarido::platform::kSecondsPerDay - 0.2, 1, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
