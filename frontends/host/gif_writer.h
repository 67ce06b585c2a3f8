#pragma once
// A GIF89a writer: the logical screen with a global colour table, frames of
// image blocks (each with a local colour table when it has its own colours)
// behind a graphic control extension that gives their delay and keeps the
// picture drawn so far under the next frame, and a loop extension so that
// viewers play the animation over.

#include <cstdint>
#include <vector>

#include "platform/frame.h"

namespace rarido::host {

// Colour tables of a GIF hold a power of two of entries, 2 to 256.
using GifColourTable = std::vector<platform::Rgb>;

// A rectangle of pixels, one index into its colour table each.
struct GifImage {
  int left = 0, top = 0, width = 0, height = 0;
  GifColourTable table;
  std::vector<uint8_t> indices;  // width * height
};

// The image descriptor, the local colour table when asked for (the table
// padded to a power of two) and the LZW-compressed pixels in sub-blocks.
std::vector<uint8_t> EncodeGifImage(const GifImage& image, bool localTable);

class GifFile {
 public:
  GifFile(int width, int height, const GifColourTable& globalTable);
  // Delays are in hundredths of a second, at most 65535.
  void AddFrame(const std::vector<uint8_t>& imageBlock, uint16_t delay);
  // The whole file, with its trailer.
  std::vector<uint8_t> Finish();

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace rarido::host
