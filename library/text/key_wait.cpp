// WaitKey and BlinkTimer: busy polling of the key buffer, timed by the
// seconds-since-midnight clock in milliseconds. The clock starts again at 0 at
// midnight; a wait or a blink period running across it is not corrected.

#include <cmath>
#include <string>

#include "library/text/text.h"
#include "platform/ascii_case.h"

namespace rarido {

float NowMilliseconds(Library& lib) { return lib.machine.SecondsSinceMidnight() * 1000.0f; }

std::string ReadKey(Library& lib) { return lib.machine.ReadKeyNoWait(); }

void WaitKey(Library& lib, int16_t timeout) {
  if (timeout < 0) return;
  if (timeout == 0) {
    while (ReadKey(lib).empty()) {
    }
    return;
  }
  // Rounded to the nearest whole millisecond, a half going to the even one.
  const float deadline = std::nearbyint(NowMilliseconds(lib) + static_cast<float>(timeout));
  while (NowMilliseconds(lib) < deadline) {
    if (!ReadKey(lib).empty()) return;
  }
}

void BlinkTimer(Library& lib, const std::string& command, int16_t period, int16_t& variable) {
  if (period == 0 || platform::AsciiUpper(command) != "CTRL") return;
  const float now = NowMilliseconds(lib);
  if (lib.NextBlinkTime > now) return;
  lib.NextBlinkTime = now + static_cast<float>(period);
  if (variable == 1) {
    variable = 0;
  } else if (variable == 0) {
    variable = 1;
  }
}

}  // namespace rarido
