// The BIOS timer: channel 0 of the PIT divides 1193182 Hz by 65536, so the
// tick count at 0040:006C rises 18.2065 times a second and wraps to 0 after
// 1800B0h ticks, at midnight, setting the flag byte at 0040:0070.

#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/host_sleep.h"
#include "platform/memory.h"

namespace rarido::platform {

namespace {

constexpr uint32_t kTickCountAddress = kBiosDataSegment * 16 + 0x6C;
constexpr uint32_t kMidnightFlagAddress = kBiosDataSegment * 16 + 0x70;
constexpr double kMicro = 1e6;

// localtime_r gives whole seconds only; the fraction comes from the same clock reading.
double HostSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = now.time_since_epoch();
  const double fraction =
      std::chrono::duration<double>(sinceEpoch - std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch))
          .count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

int64_t ToMicroseconds(double seconds) { return std::llround(seconds * kMicro); }

}  // namespace

// A negative start becomes 0 and one past a day is folded, so 90000 gives 3600. lastRealSeconds_
// must be set before StoreTicks compares against it.
Clock::Clock(Memory& memory, ClockSource source, double startSecondsSinceMidnight)
    : memory_(memory),
      source_(source),
      virtualMicroseconds_(
          ToMicroseconds(std::fmod(std::fmax(startSecondsSinceMidnight, 0.0), kSecondsPerDay))),
      lastRealSeconds_(HostSecondsSinceMidnight()) {
  StoreTicks();
  memory_.Write8(kMidnightFlagAddress, 0);
}

double Clock::Now() const {
  if (source_ == ClockSource::Real) return HostSecondsSinceMidnight();
  return static_cast<double>(virtualMicroseconds_ % ToMicroseconds(kSecondsPerDay)) / kMicro;
}

void Clock::StoreTicks() {
  bool wrapped = false;
  if (source_ == ClockSource::Virtual) {
    // Dividing keeps the full day count, so one long advance over several midnights moves lastDay_
    // by all of them but sets the flag once.
    const int64_t day = virtualMicroseconds_ / ToMicroseconds(kSecondsPerDay);
    wrapped = day != lastDay_;
    lastDay_ = day;
  } else {
    // From 86399 to 1 the time drops by 86398, more than 43200, and counts as midnight; from 10800
    // to 7200 it drops by only 3600 and does not.
    const double now = HostSecondsSinceMidnight();
    // Midnight, not a clock set back by an hour (summer time's end).
    wrapped = now < lastRealSeconds_ - kSecondsPerDay / 2;
    if (wrapped) ++lastDay_;
    lastRealSeconds_ = now;
  }
  auto ticks = static_cast<uint32_t>(Now() * kTicksPerSecond);
  // A full day at this rate is about 1573042.7 ticks, but kTicksPerDay is 1573040, so the day's
  // last moments hold at 1573039.
  if (ticks >= kTicksPerDay) ticks = kTicksPerDay - 1;
  memory_.Write32(kTickCountAddress, ticks);
  // The flag is only set here, never cleared, so a midnight stays recorded until TakeMidnightFlag.
  if (wrapped) memory_.Write8(kMidnightFlagAddress, 1);
}

uint32_t Clock::ReadTicks() {
  StoreTicks();
  return memory_.Read32(kTickCountAddress);
}

uint64_t Clock::ElapsedTicks() {
  // ReadTicks must run before lastDay_ is used, since it may move the day on; day 1 with 5 ticks
  // gives 1573045.
  const uint32_t ticks = ReadTicks();
  return static_cast<uint64_t>(lastDay_) * kTicksPerDay + ticks;
}

float Clock::SecondsSinceMidnight() { return static_cast<float>(ReadTicks() / kTicksPerSecond); }

std::string Clock::TimeOfDay() {
  StoreTicks();
  const int whole = static_cast<int>(Now()) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

void Clock::Advance(double seconds) {
  // Zero or negative waits return without refreshing the tick count.
  if (seconds <= 0) return;
  if (source_ == ClockSource::Real) {
    HostSleep(seconds);
  } else {
    virtualMicroseconds_ += ToMicroseconds(seconds);
  }
  StoreTicks();
}

// Real time needs no step and does not sleep here; only the stored count is refreshed.
void Clock::Poll() {
  if (source_ == ClockSource::Virtual) virtualMicroseconds_ += ToMicroseconds(kVirtualPollStep);
  StoreTicks();
}

bool Clock::TakeMidnightFlag() {
  // Storing first catches a midnight that passed since the last update, before the flag is read
  // and cleared.
  StoreTicks();
  const bool flag = memory_.Read8(kMidnightFlagAddress) != 0;
  memory_.Write8(kMidnightFlagAddress, 0);
  return flag;
}

}  // namespace rarido::platform
