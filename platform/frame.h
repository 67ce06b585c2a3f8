#pragma once
// A host image of the visible page, made by the renderer. Paletted frames
// (4- and 8-bit modes, and text mode) keep one palette index per pixel and
// the DAC scaled to 8 bits (v * 255 / 63, rounded); direct-colour frames keep
// red, green, blue bytes per pixel.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rarido::platform {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct Frame {
  int width = 0;
  int height = 0;
  bool paletted = false;
  std::vector<uint8_t> indices;    // width * height, when paletted
  std::array<Rgb, 256> palette{};  // when paletted
  std::vector<uint8_t> rgb;        // width * height * 3, when not paletted

  Rgb PixelColour(int x, int y) const;
};

// Writes the frame as a PNG: paletted frames as an 8-bit paletted PNG whose
// entries are the DAC colours, others as RGB, whole or not at all (an old file
// stays as it was until the new one is complete). Throws std::runtime_error on
// a host error.
void WritePng(const Frame& frame, const std::filesystem::path& path);

// The frame's colours row by row, into out: red, green, blue bytes with
// channels 3, and an opaque alpha byte after them with channels 4.
void FrameToRgb(const Frame& frame, int channels, std::vector<uint8_t>& out);

uint8_t ScaleDacValue(uint8_t sixBit);  // 0..63 to 0..255, rounded

}  // namespace rarido::platform
