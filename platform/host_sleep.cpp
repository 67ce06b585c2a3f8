#include "platform/host_sleep.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cmath>
#else
#include <chrono>
#include <thread>
#endif

namespace rarido::platform {

void HostSleep(double seconds) {
  if (seconds < 0) seconds = 0;
#ifdef __EMSCRIPTEN__
  // Even a zero wait yields, so a busy program still lets the page run.
  emscripten_sleep(static_cast<unsigned>(std::lround(seconds * 1000)));
#else
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
#endif
}

}  // namespace rarido::platform
