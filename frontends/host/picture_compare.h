#pragma once
// Two pictures compared pixel by pixel in colour (indices may differ where the
// colours agree), leaving out masked rectangles, and the diff picture that
// shows the result: golden | actual | difference side by side.

#include <vector>

#include "platform/frame.h"

namespace rarido::host {

// A rectangle left out of comparisons, corners inclusive.
struct ShotMask {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool operator==(const ShotMask&) const = default;
};

// Where two pictures differ: the count and the bounding rectangle.
struct PictureDifference {
  long pixels = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when pixels is 0
};

// Compares by colour; where only one picture has a pixel (other sizes), it
// differs. Pixels inside a mask never differ.
PictureDifference ComparePictures(const platform::Frame& actual, const platform::Frame& golden,
                                  const std::vector<ShotMask>& masks = {});

// Panels of the diff picture, each as large as both pictures together, with a
// gap between them.
inline constexpr int kDiffPanelGap = 4;
inline constexpr platform::Rgb kDiffGapColour{128, 128, 128};
// Outside a picture that is smaller than its panel.
inline constexpr platform::Rgb kDiffOutsideColour{0, 0, 0};

// The diff picture: the golden, the actual shot, and the difference, where an
// unchanged pixel is the golden's brightness dimmed to grey, a masked one
// dark blue, and a changed one magenta brightened by the actual pixel's
// brightness, so a change of most of the screen still shows its shapes.
platform::Frame DifferencePicture(const platform::Frame& actual, const platform::Frame& golden,
                                  const std::vector<ShotMask>& masks = {});

}  // namespace rarido::host
