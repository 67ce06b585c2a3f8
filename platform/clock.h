#pragma once
// The PC clock: the BIOS tick count at 18.2065 Hz kept in the BIOS data area
// at 0040:006C, seconds since midnight, and the time of day.
//
// Two sources. Real time follows the host's local time of day. Virtual time
// starts at a set time of day and advances only by a fixed small step on
// every poll (tick read, key read, mouse read, status-port read) and by
// explicit waits, so every busy loop ends and every run is reproducible.

#include <cstdint>
#include <string>

namespace rarido::platform {

class Memory;

enum class ClockSource { Real, Virtual };

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065 Hz
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr uint32_t kTicksPerDay = 0x1800B0;  // the BIOS wraps here
// Virtual time added by one poll: a millisecond, so a loop that waits one
// tick polls about 55 times.
inline constexpr double kVirtualPollStep = 0.001;

class Clock {
 public:
  Clock(Memory& memory, ClockSource source, double startSecondsSinceMidnight);

  ClockSource Source() const { return source_; }

  // Brings the tick count in memory up to date and returns it. Reading does
  // not advance virtual time: the program's reads go through Machine, which
  // counts them as polls.
  uint32_t ReadTicks();
  // The ticks since the clock's first day began, as the BIOS count would
  // give them if it did not wrap at midnight.
  uint64_t ElapsedTicks();
  // Seconds since midnight as the single-precision value the BIOS count gives
  // (tick count / 18.2065).
  float SecondsSinceMidnight();
  // "HH:MM:SS".
  std::string TimeOfDay();

  // Lets virtual time pass (real time: sleeps). Used by explicit waits and by
  // input scripts.
  void Advance(double seconds);
  // Virtual time as a poll sees it, without advancing; real time now.
  double Now() const;
  // Adds one poll step of virtual time and updates the tick count; called by
  // Machine::NotifyPoll.
  void Poll();

  // The BIOS midnight flag (0040:0070): set when the tick count wrapped past
  // midnight since the flag was last taken; taking it clears it.
  bool TakeMidnightFlag();

 private:
  void StoreTicks();
  Memory& memory_;
  ClockSource source_;
  // Virtual time in whole microseconds since midnight of the start day; it
  // grows past a day. Whole units keep every run bit-for-bit reproducible.
  int64_t virtualMicroseconds_;
  int64_t lastDay_ = 0;     // days since the start day at the last stored tick count
  double lastRealSeconds_;  // real time of day at the last store, for the wrap
};

}  // namespace rarido::platform
