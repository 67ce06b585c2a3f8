/*
 * Compares two frames pixel by pixel and draws the result. Both public functions span the larger
 * width and height of the two frames and share the helpers Inside, Masked and Differs, so the
 * count and the picture agree on which pixels changed. ComparePictures gathers the count and
 * bounding box; DifferencePicture paints three panels in one new RGB frame.
 */
#include "frontends/host/picture_compare.h"

#include <algorithm>

namespace rarido::host {

namespace {

// Tests only the upper bounds, as the loops count x and y from 0.
bool Inside(const platform::Frame& frame, int x, int y) { return x < frame.width && y < frame.height; }

bool Masked(const std::vector<ShotMask>& masks, int x, int y) {
  return std::any_of(masks.begin(), masks.end(), [&](const ShotMask& mask) { return mask.Contains(x, y); });
}

// The bounds are tested first because PixelColour must not be asked for a pixel outside its frame.
// Masks are left to the callers.
bool Differs(const platform::Frame& actual, const platform::Frame& golden, int x, int y) {
  if (!Inside(actual, x, y) || !Inside(golden, x, y)) return true;
  return !(actual.PixelColour(x, y) == golden.PixelColour(x, y));
}

int Brightness(const platform::Frame& frame, int x, int y) {
  if (!Inside(frame, x, y)) return 0;
  const platform::Rgb c = frame.PixelColour(x, y);
  // The weights add up to 1000, so the result stays within 0 to 255: white gives 255, pure green
  // 149.
  return (c.red * 299 + c.green * 587 + c.blue * 114) / 1000;
}

void Put(platform::Frame& frame, int x, int y, platform::Rgb colour) {
  uint8_t* pixel = &frame.rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
}

platform::Rgb DifferenceColour(const platform::Frame& actual, const platform::Frame& golden,
                               const std::vector<ShotMask>& masks, int x, int y) {
  // The mask is tested before the difference, so a changed pixel under a mask is still blue, just
  // as ComparePictures does not count it. Blue runs from 64 to 127.
  if (Masked(masks, x, y)) return {0, 0, static_cast<uint8_t>(64 + Brightness(golden, x, y) / 4)};
  if (Differs(actual, golden, x, y)) {
    // Magenta from full to pale: never as dark as an unchanged pixel.
    const auto ramp = static_cast<uint8_t>(Brightness(actual, x, y) * 3 / 4);
    return {255, ramp, 255};
  }
  // Runs from 24 to 87, so even black in the golden is told apart from the black outside a
  // picture.
  const auto grey = static_cast<uint8_t>(24 + Brightness(golden, x, y) / 4);
  return {grey, grey, grey};
}

}  // namespace

PictureDifference ComparePictures(const platform::Frame& actual, const platform::Frame& golden,
                                  const std::vector<ShotMask>& masks) {
  PictureDifference difference;
  const int width = std::max(actual.width, golden.width);
  const int height = std::max(actual.height, golden.height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!Differs(actual, golden, x, y) || Masked(masks, x, y)) continue;
      // The first hit starts the box; otherwise left and top would stay at their initial 0. Rows
      // are scanned downwards, so top is then final and bottom is simply the latest row. Hits at
      // (5,2) and (3,4) give left 3, top 2, right 5, bottom 4.
      if (difference.pixels++ == 0) {
        difference.left = difference.right = x;
        difference.top = difference.bottom = y;
      }
      difference.left = std::min(difference.left, x);
      difference.right = std::max(difference.right, x);
      difference.bottom = y;
    }
  }
  return difference;
}

platform::Frame DifferencePicture(const platform::Frame& actual, const platform::Frame& golden,
                                  const std::vector<ShotMask>& masks) {
  const int panelWidth = std::max(actual.width, golden.width);
  const int panelHeight = std::max(actual.height, golden.height);
  platform::Frame diff;
  // For two 320 x 200 pictures the width is 968, with the panels starting at 0, 324 and 648.
  diff.width = panelWidth * 3 + kDiffPanelGap * 2;
  diff.height = panelHeight;
  diff.rgb.assign(static_cast<size_t>(diff.width) * diff.height * 3, 0);
  const int actualX = panelWidth + kDiffPanelGap;
  const int differenceX = actualX * 2;
  for (int y = 0; y < panelHeight; ++y) {
    for (int gap = 0; gap < kDiffPanelGap; ++gap) {
      Put(diff, panelWidth + gap, y, kDiffGapColour);
      Put(diff, actualX + panelWidth + gap, y, kDiffGapColour);
    }
    for (int x = 0; x < panelWidth; ++x) {
      Put(diff, x, y, Inside(golden, x, y) ? golden.PixelColour(x, y) : kDiffOutsideColour);
      Put(diff, actualX + x, y, Inside(actual, x, y) ? actual.PixelColour(x, y) : kDiffOutsideColour);
      Put(diff, differenceX + x, y, DifferenceColour(actual, golden, masks, x, y));
    }
  }
  return diff;
}

}  // namespace rarido::host
