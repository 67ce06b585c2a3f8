#pragma once
// Screen tests: each shot of a run compared with the golden picture of the
// same name, pixel by pixel in colour (indices may differ where the colours
// agree). A difference leaves NAME.actual.png and NAME.diff.png (the
// differing pixels in red over the dimmed shot) beside the shots and one
// line "NAME: N pixels differ in (x1, y1)-(x2, y2)"; a missing golden is
// written from the shot with a notice.

#include <filesystem>
#include <iosfwd>
#include <string>

#include "platform/frame.h"
#include "platform/video.h"

namespace rarido::host {

// Where two pictures differ: the count and the bounding rectangle.
struct PictureDifference {
  long pixels = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when pixels is 0
};

// Compares by colour; where only one picture has a pixel (other sizes), it
// differs.
PictureDifference ComparePictures(const platform::Frame& actual, const platform::Frame& golden);
// The diff picture: the shot dimmed, the differing pixels red, as large as
// both pictures together.
platform::Frame DifferencePicture(const platform::Frame& actual, const platform::Frame& golden);
// Reads any PNG (paletted, grey, RGB, with alpha, 16 bits) as an RGB frame.
// Throws std::runtime_error for a file that is not a readable PNG.
platform::Frame ReadPngPicture(const std::filesystem::path& path);

class GoldenShots {
 public:
  // Missing goldens fail the run when strict.
  GoldenShots(std::filesystem::path goldenFolder, std::filesystem::path shotsFolder, bool strict,
              std::ostream& report);
  void Check(const platform::Frame& shot, const std::string& name);
  bool Failed() const { return failed_; }

 private:
  std::filesystem::path goldenFolder_;
  std::filesystem::path shotsFolder_;
  bool strict_;
  std::ostream& report_;
  bool failed_ = false;
};

// A script's shot: the visible page written as folder/file and, when golden
// is given, compared with its golden picture. Gives the file name.
std::string WriteCheckedShot(platform::Video& video, const std::filesystem::path& folder,
                             const std::string& file, GoldenShots* golden);

}  // namespace rarido::host
