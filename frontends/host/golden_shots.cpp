#include "frontends/host/golden_shots.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

platform::Frame RgbFrame(int width, int height) {
  platform::Frame frame;
  frame.width = width;
  frame.height = height;
  frame.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  return frame;
}

bool Inside(const platform::Frame& frame, int x, int y) { return x < frame.width && y < frame.height; }

bool Differs(const platform::Frame& actual, const platform::Frame& golden, int x, int y) {
  if (!Inside(actual, x, y) || !Inside(golden, x, y)) return true;
  return !(actual.PixelColour(x, y) == golden.PixelColour(x, y));
}

// NAME.png gives NAME.actual.png and NAME.diff.png.
fs::path Beside(const fs::path& folder, const std::string& name, const char* what) {
  return folder / (fs::path(name).stem().string() + "." + what + ".png");
}

}  // namespace

PictureDifference ComparePictures(const platform::Frame& actual, const platform::Frame& golden) {
  PictureDifference difference;
  const int width = std::max(actual.width, golden.width);
  const int height = std::max(actual.height, golden.height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!Differs(actual, golden, x, y)) continue;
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

platform::Frame DifferencePicture(const platform::Frame& actual, const platform::Frame& golden) {
  platform::Frame diff =
      RgbFrame(std::max(actual.width, golden.width), std::max(actual.height, golden.height));
  for (int y = 0; y < diff.height; ++y) {
    for (int x = 0; x < diff.width; ++x) {
      uint8_t* pixel = &diff.rgb[(static_cast<size_t>(y) * diff.width + x) * 3];
      if (Differs(actual, golden, x, y)) {
        pixel[0] = 255;
        continue;
      }
      // A quarter of the colour over dark grey keeps the picture readable
      // under the red.
      const platform::Rgb colour = actual.PixelColour(x, y);
      pixel[0] = static_cast<uint8_t>(32 + colour.red / 4);
      pixel[1] = static_cast<uint8_t>(32 + colour.green / 4);
      pixel[2] = static_cast<uint8_t>(32 + colour.blue / 4);
    }
  }
  return diff;
}

GoldenShots::GoldenShots(fs::path goldenFolder, fs::path shotsFolder, bool strict, std::ostream& report)
    : goldenFolder_(std::move(goldenFolder)),
      shotsFolder_(std::move(shotsFolder)),
      strict_(strict),
      report_(report) {}

void GoldenShots::Check(const platform::Frame& shot, const std::string& name) {
  const fs::path goldenPath = goldenFolder_ / name;
  std::error_code error;
  if (!fs::exists(goldenPath, error)) {
    fs::create_directories(goldenPath.parent_path(), error);
    platform::WritePng(shot, goldenPath);
    report_ << name << ": no golden picture yet; the shot is now " << goldenPath.string()
            << (strict_ ? " (a missing golden fails the run)" : "") << '\n';
    if (strict_) failed_ = true;
    return;
  }
  const platform::Frame golden = ReadPngPicture(goldenPath);
  const PictureDifference difference = ComparePictures(shot, golden);
  if (difference.pixels == 0) return;
  failed_ = true;
  platform::WritePng(shot, Beside(shotsFolder_, name, "actual"));
  platform::WritePng(DifferencePicture(shot, golden), Beside(shotsFolder_, name, "diff"));
  report_ << name << ": " << difference.pixels << " pixels differ in (" << difference.left << ", "
          << difference.top << ")-(" << difference.right << ", " << difference.bottom << ")";
  if (shot.width != golden.width || shot.height != golden.height) {
    report_ << "; the shot is " << shot.width << " x " << shot.height << ", the golden " << golden.width
            << " x " << golden.height;
  }
  report_ << '\n';
}

std::string WriteCheckedShot(platform::Video& video, const fs::path& folder, const std::string& file,
                             GoldenShots* golden) {
  const platform::Frame frame = video.RenderVisiblePage();
  platform::WritePng(frame, folder / file);
  if (golden) golden->Check(frame, file);
  return file;
}

}  // namespace rarido::host
