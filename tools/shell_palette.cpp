#include "tools/shell_palette.h"

#include <cmath>

namespace assets {
namespace {

// clang-format off
constexpr std::array<Rgb6, 16> kStandardColours = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {48, 48, 48},
    {32, 32, 32}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};
// clang-format on

// 20 is the dark grey of window borders and 29 the light grey of window
// bodies; the steps are finer towards white, where the interface greys lie.
constexpr std::array<std::uint8_t, 16> kGreys = {0,  5,  10, 15, 21, 26, 30, 34,
                                                 38, 42, 45, 48, 51, 54, 58, 63};

// The full colour (shade 7) of each ramp, in the order of Hue.
constexpr std::array<Rgb6, 14> kHueColours = {{
    {54, 6, 6},    // red
    {63, 30, 0},   // orange
    {0, 4, 63},    // blue: shade 4 is the dark blue of title bars
    {63, 50, 0},   // yellow: shades 4, 7 and 8 make the "beos" tab
    {6, 46, 6},    // green
    {0, 40, 42},   // teal
    {14, 38, 63},  // sky
    {30, 10, 56},  // violet
    {60, 12, 36},  // rose
    {40, 22, 8},   // brown
    {38, 54, 0},   // lime
    {0, 50, 30},   // sea green
    {22, 30, 44},  // slate
    {60, 46, 30},  // sand
}};

// Shades 0 to 7 scale the colour from 2/9 to all of it; shades 8 to 15 mix it
// with white, the first step large enough to read as a highlight.
constexpr std::array<double, 8> kTowardsWhite = {0.40, 0.50, 0.59, 0.67, 0.75, 0.82, 0.88, 0.94};

std::uint8_t Component(double value) {
  return static_cast<std::uint8_t>(std::lround(std::fmin(63.0, std::fmax(0.0, value))));
}

Rgb6 Shade(const Rgb6& full, int shade) {
  if (shade <= 7) {
    const double scale = (shade + 2) / 9.0;
    return {Component(full.r * scale), Component(full.g * scale), Component(full.b * scale)};
  }
  const double t = kTowardsWhite[shade - 8];
  return {Component(full.r + (63 - full.r) * t), Component(full.g + (63 - full.g) * t),
          Component(full.b + (63 - full.b) * t)};
}

}  // namespace

ShellPalette MakeShellPalette() {
  ShellPalette palette{};
  for (int i = 0; i < 16; ++i) palette[i] = kStandardColours[i];
  for (int i = 0; i < 16; ++i) palette[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  for (std::size_t hue = 0; hue < kHueColours.size(); ++hue) {
    for (int shade = 0; shade < kRampLength; ++shade) {
      palette[kFirstRamp + hue * kRampLength + shade] = Shade(kHueColours[hue], shade);
    }
  }
  return palette;
}

std::string EncodeShellPalette(const ShellPalette& palette) {
  std::string out;
  out.reserve(kPaletteFileSize);
  for (const Rgb6& entry : palette) {
    out.push_back(static_cast<char>(entry.r));
    out.push_back(static_cast<char>(entry.g));
    out.push_back(static_cast<char>(entry.b));
    out.push_back('\0');
  }
  return out;
}

std::optional<ShellPalette> DecodeShellPalette(const std::string& bytes) {
  if (bytes.size() != kPaletteFileSize) return std::nullopt;
  ShellPalette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[4 * i + k]); };
    if (byte(0) > 63 || byte(1) > 63 || byte(2) > 63 || byte(3) != 0) return std::nullopt;
    palette[i] = {byte(0), byte(1), byte(2)};
  }
  return palette;
}

}  // namespace assets
