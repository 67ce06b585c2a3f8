#pragma once
// Whether the picture of the visible page changed: the video card's one
// answer, for the hosts that present it, the input scripts that wait for it
// to settle and the capture. A look first compares what the renderer makes
// the picture of (the mode and display start, the DAC and its pixel mask, the
// attribute palette, the text cells and the video memory the page is shown
// from) with a copy, which is cheap; only when that differs is the page
// rendered and compared with the last picture. The count rises once for
// every look that finds a different picture.

#include <cstdint>
#include <vector>

#include "platform/frame.h"

namespace rarido::platform {

struct VideoState;

class PictureChanges {
 public:
  // Looks at the page now; gives the count of changes seen so far.
  uint64_t Look(const VideoState& state);
  // The picture as of the last look.
  const Frame& Picture() const { return picture_; }

 private:
  bool InputsChanged(const VideoState& state);

  bool looked_ = false;
  uint64_t changes_ = 0;
  Frame picture_;
  std::vector<uint8_t> settings_;  // mode, display start, DAC, palette, text cells
  std::vector<uint8_t> looking_;   // the same as read now, kept to spare an allocation per look
  std::vector<uint8_t> pixels_;    // the video memory the page is shown from
};

// Whether two frames show the same: size, kind, pixels and (paletted) palette.
bool SamePicture(const Frame& a, const Frame& b);

}  // namespace rarido::platform
