// Input status register 1 (port 3DAh, read only). Bit 0 is set while the
// display is inactive (horizontal or vertical blanking), bit 3 during the
// vertical retrace. The 70 Hz modes have 449 scan lines a frame, 400 of them
// shown; the retrace is reported for the whole blanking time of the last 49
// lines (1.56 ms), so a program that polls once per millisecond of virtual
// time sees every retrace begin and end. Each line is 800 dot times of which
// 640 are shown.

#include "platform/video_status.h"

#include <cmath>

namespace rarido::platform {
namespace {

constexpr double kLinesPerFrame = 449.0;
constexpr double kShownLines = 400.0;
constexpr double kShownDotFraction = 640.0 / 800.0;

}  // namespace

uint8_t InputStatus(double seconds) {
  const double frames = seconds * kFramesPerSecond;
  const double line = (frames - std::floor(frames)) * kLinesPerFrame;
  const double dot = line - std::floor(line);
  uint8_t status = 0;
  if (line >= kShownLines) status |= kStatusVerticalRetrace | kStatusDisplayInactive;
  if (dot >= kShownDotFraction) status |= kStatusDisplayInactive;
  return status;
}

}  // namespace rarido::platform
