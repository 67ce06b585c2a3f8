/*
 * Scales an RGB picture up by whole pixels, and hands pictures to the platform's writer by copying
 * them into a frame.
 */
#include "tools/png_writer.h"

#include "platform/frame.h"

namespace assets {

RgbImage Enlarge(const RgbImage& image, int zoom) {
  RgbImage large(image.width * zoom, image.height * zoom, 0);
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) {
      // Integer division finds the source pixel: at zoom 3, columns 6 to 8 read source column 2.
      const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y / zoom) * image.width + x / zoom) * 3];
      large.Set(x, y, p[0], p[1], p[2]);
    }
  }
  return large;
}

void WritePng(const RgbImage& image, const std::filesystem::path& path) {
  rarido::platform::Frame frame;
  frame.width = image.width;
  frame.height = image.height;
  frame.rgb = image.rgb;
  rarido::platform::WritePng(frame, path);
}

}  // namespace assets
