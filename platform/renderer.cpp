// The picture the monitor shows. Text mode: 80 x 25 cells of 8 x 16 glyphs
// (640 x 400), the attribute's low nibble the ink, bits 4..6 the background,
// both through the attribute palette and the DAC. Planar modes: each pixel's
// four plane bits through the attribute palette into the DAC. 8-bit modes:
// each byte through the DAC. Every DAC index is first ANDed with the pixel
// mask, as the hardware does. Direct colour: 15-bit red << 10 | green << 5 |
// blue, 16-bit 5-6-5 (red bits 11..15, green 5..10, blue 0..4), 24-bit bytes
// blue, green, red. The scan-out begins at the display start and wraps at the
// end of the memory it reads (a 64 KB plane, or the whole video memory).

#include "platform/renderer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/memory.h"
#include "platform/video_state.h"

namespace rarido::platform {
namespace {

constexpr int kTextColumnsOnScreen = 80;
constexpr int kTextRowsOnScreen = 25;

uint8_t ScaleBits(uint32_t value, uint32_t maximum) {
  return static_cast<uint8_t>((value * 255 + maximum / 2) / maximum);
}

Frame PalettedFrame(const VideoState& state) {
  Frame frame;
  frame.width = state.mode.width;
  frame.height = state.mode.height;
  frame.paletted = true;
  frame.indices.assign(static_cast<size_t>(frame.width) * frame.height, 0);
  for (int i = 0; i < 256; ++i) {
    const Rgb entry = state.dac.Entry(i);
    frame.palette[i] = {ScaleDacValue(entry.red), ScaleDacValue(entry.green), ScaleDacValue(entry.blue)};
  }
  return frame;
}

// The DAC index a 4-bit colour reaches through the attribute palette.
uint8_t AttributeToDac(const VideoState& state, int colour) {
  return state.attributes.Entry(colour) & state.dac.PixelMask();
}

Frame RenderText(const VideoState& state) {
  Frame frame = PalettedFrame(state);
  for (int row = 0; row < kTextRowsOnScreen; ++row) {
    for (int column = 0; column < kTextColumnsOnScreen; ++column) {
      const uint32_t cell = kTextMemoryStart + static_cast<uint32_t>(row * kTextColumnsOnScreen + column) * 2;
      const uint8_t ch = state.memory.Read8(cell);
      const uint8_t attribute = state.memory.Read8(cell + 1);
      const uint8_t ink = AttributeToDac(state, attribute & 0x0F);
      const uint8_t paper = AttributeToDac(state, (attribute >> 4) & 0x07);
      for (int r = 0; r < 16; ++r) {
        const uint8_t bits = state.fonts.font8x16[ch * 16 + r];
        uint8_t* out = &frame.indices[static_cast<size_t>(row * 16 + r) * frame.width + column * 8];
        for (int c = 0; c < 8; ++c) out[c] = (bits & (0x80 >> c)) ? ink : paper;
      }
    }
  }
  return frame;
}

Frame RenderPlanar(const VideoState& state) {
  Frame frame = PalettedFrame(state);
  std::array<uint8_t, 16> dacOf;
  for (int i = 0; i < 16; ++i) dacOf[i] = AttributeToDac(state, i);
  const uint32_t start = state.DisplayStart();
  const int bytesPerLine = state.mode.BytesPerLine();
  for (int y = 0; y < frame.height; ++y) {
    uint8_t* out = &frame.indices[static_cast<size_t>(y) * frame.width];
    for (int byte = 0; byte < bytesPerLine; ++byte) {
      const uint32_t offset = (start + static_cast<uint32_t>(y * bytesPerLine + byte)) % kPlaneSize;
      uint8_t planes[kPlaneCount];
      for (int k = 0; k < kPlaneCount; ++k) planes[k] = state.videoMemory[k * kPlaneSize + offset];
      for (int bit = 0; bit < 8; ++bit) {
        const int shift = 7 - bit;
        const int value = (planes[0] >> shift & 1) | (planes[1] >> shift & 1) << 1 |
                          (planes[2] >> shift & 1) << 2 | (planes[3] >> shift & 1) << 3;
        out[byte * 8 + bit] = dacOf[value];
      }
    }
  }
  return frame;
}

// Copies the scan line starting at video memory offset `start` into `line`,
// wrapping at the end of the memory.
void FetchLine(const std::vector<uint8_t>& memory, size_t start, std::vector<uint8_t>& line) {
  const size_t at = start % memory.size();
  const size_t first = std::min(line.size(), memory.size() - at);
  std::copy_n(memory.begin() + static_cast<std::ptrdiff_t>(at), first, line.begin());
  for (size_t done = first; done < line.size();) {
    const size_t part = std::min(line.size() - done, memory.size());
    std::copy_n(memory.begin(), part, line.begin() + static_cast<std::ptrdiff_t>(done));
    done += part;
  }
}

Frame RenderLinear(const VideoState& state) {
  const ModeGeometry& mode = state.mode;
  const size_t start = state.DisplayStart();
  const size_t bytesPerLine = static_cast<size_t>(mode.BytesPerLine());
  std::vector<uint8_t> line(bytesPerLine);
  if (mode.bitsPerPixel == 8) {
    Frame frame = PalettedFrame(state);
    const uint8_t mask = state.dac.PixelMask();
    for (int y = 0; y < mode.height; ++y) {
      FetchLine(state.videoMemory, start + static_cast<size_t>(y) * bytesPerLine, line);
      uint8_t* out = &frame.indices[static_cast<size_t>(y) * mode.width];
      for (int x = 0; x < mode.width; ++x) out[x] = line[x] & mask;
    }
    return frame;
  }
  Frame frame;
  frame.width = mode.width;
  frame.height = mode.height;
  frame.rgb.assign(static_cast<size_t>(mode.width) * mode.height * 3, 0);
  std::array<uint8_t, 32> fiveBits;
  std::array<uint8_t, 64> sixBits;
  for (uint32_t v = 0; v < 32; ++v) fiveBits[v] = ScaleBits(v, 31);
  for (uint32_t v = 0; v < 64; ++v) sixBits[v] = ScaleBits(v, 63);
  for (int y = 0; y < mode.height; ++y) {
    FetchLine(state.videoMemory, start + static_cast<size_t>(y) * bytesPerLine, line);
    uint8_t* out = &frame.rgb[static_cast<size_t>(y) * mode.width * 3];
    for (int x = 0; x < mode.width; ++x, out += 3) {
      if (mode.bitsPerPixel == 24) {
        out[0] = line[3 * x + 2];
        out[1] = line[3 * x + 1];
        out[2] = line[3 * x];
        continue;
      }
      const uint32_t value = line[2 * x] | static_cast<uint32_t>(line[2 * x + 1]) << 8;
      if (mode.bitsPerPixel == 15) {
        out[0] = fiveBits[value >> 10 & 0x1F];
        out[1] = fiveBits[value >> 5 & 0x1F];
        out[2] = fiveBits[value & 0x1F];
      } else {
        out[0] = fiveBits[value >> 11 & 0x1F];
        out[1] = sixBits[value >> 5 & 0x3F];
        out[2] = fiveBits[value & 0x1F];
      }
    }
  }
  return frame;
}

}  // namespace

uint8_t ScaleDacValue(uint8_t sixBit) { return ScaleBits(sixBit & 0x3F, 63); }

Rgb Frame::PixelColour(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("pixel outside the frame");
  const size_t at = static_cast<size_t>(y) * width + x;
  if (paletted) return palette[indices.at(at)];
  return {rgb.at(at * 3), rgb.at(at * 3 + 1), rgb.at(at * 3 + 2)};
}

void FrameToRgb(const Frame& frame, int channels, std::vector<uint8_t>& out) {
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  out.resize(pixels * channels);
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* to = &out[i * channels];
    if (frame.paletted) {
      const Rgb colour = frame.palette[frame.indices[i]];
      to[0] = colour.red;
      to[1] = colour.green;
      to[2] = colour.blue;
    } else {
      std::copy_n(&frame.rgb[i * 3], 3, to);
    }
    if (channels == 4) to[3] = 255;
  }
}

Frame RenderPage(const VideoState& state) {
  switch (state.mode.layout) {
    case MemoryLayout::Text:
      return RenderText(state);
    case MemoryLayout::Planar:
      return RenderPlanar(state);
    case MemoryLayout::Linear:
      return RenderLinear(state);
  }
  return {};
}

}  // namespace rarido::platform
