/*
 * Converts a session's speed between its text and its factor, with max and real standing for the
 * two constants.
 */
#include "frontends/host/session_speed.h"

#include <cstdio>

#include "frontends/host/machine_options.h"

namespace rarido::host {

namespace {

constexpr double kSlowest = 0.1;
constexpr double kFastest = 1000;

}  // namespace

SessionSpeed ParseSessionSpeed(const std::string& text) {
  if (text == "max") return kMaxSpeed;
  if (text == "real") return kRealSpeed;
  size_t used = 0;
  double factor = 0;
  try {
    factor = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The range test is negated so that NaN, which std::stod accepts, fails it too. "4x" is refused
  // because only 1 of its 2 characters was used.
  if (used == 0 || used != text.size() || !(factor >= kSlowest && factor <= kFastest))
    throw UsageError("--speed takes real, max or a factor from 0.1 to 1000, not \"" + text + "\"");
  return {factor};
}

std::string SessionSpeedName(SessionSpeed speed) {
  if (speed.Max()) return "max";
  if (speed == kRealSpeed) return "real";
  char text[32];
  // %g drops trailing zeros, so 0.5 gives "0.5" and 4 gives "4".
  std::snprintf(text, sizeof text, "%g", speed.factor);
  return text;
}

}  // namespace rarido::host
