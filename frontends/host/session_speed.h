#pragma once
// The pace of a session's virtual time against the host's clock: real time,
// N times real time, or as fast as the host can. Fast paces speed up only
// what the program waits for on the clock; while it waits for input from a
// person, time goes at real time. Screens do not depend on the pace, since
// the program sees virtual time alone.

#include <limits>
#include <string>

namespace rarido::host {

struct SessionSpeed {
  double factor = 1;  // virtual seconds per real second; infinity: as fast as the host can
  bool Max() const { return factor == std::numeric_limits<double>::infinity(); }
  bool operator==(const SessionSpeed&) const = default;
};

inline constexpr SessionSpeed kRealSpeed{1};
inline constexpr SessionSpeed kMaxSpeed{std::numeric_limits<double>::infinity()};

// "real", "max" or a factor from 0.1 to 1000 ("4", "0.5"). Throws UsageError.
SessionSpeed ParseSessionSpeed(const std::string& text);
// "real", "max" or the factor, as ParseSessionSpeed takes it.
std::string SessionSpeedName(SessionSpeed speed);

}  // namespace rarido::host
