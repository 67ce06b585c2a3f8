#pragma once
// The shell palette: 256 colours of 6-bit red, green and blue, written as
// palette.pal (4 bytes per entry: red, green, blue, 0; 1024 bytes, no header).
//
// Layout: 0-15 the sixteen standard PC colours, 16-31 a grey ramp, then
// fourteen ramps of 16 shades of one hue each, from dark (shade 0) through the
// full colour (shade 7) to nearly white (shade 15).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace assets {

struct Rgb6 {
  std::uint8_t r, g, b;  // 0 to 63 each
  bool operator==(const Rgb6&) const = default;
};

using ShellPalette = std::array<Rgb6, 256>;

constexpr int kPaletteFileSize = 1024;
constexpr int kFirstRamp = 32;
constexpr int kRampLength = 16;

enum class Hue {
  kRed,
  kOrange,
  kBlue,
  kYellow,
  kGreen,
  kTeal,
  kSky,
  kViolet,
  kRose,
  kBrown,
  kLime,
  kSeaGreen,
  kSlate,
  kSand
};

constexpr std::uint8_t RampColour(Hue hue, int shade) {
  return static_cast<std::uint8_t>(kFirstRamp + static_cast<int>(hue) * kRampLength + shade);
}

// The colour numbers that the shell draws with, and those the sample drive's
// settings choose.
namespace colour {
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kRed = 4;                                  // version text of the menu bar
constexpr std::uint8_t kShadowGrey = 8;                           // lower and right bevel edges
constexpr std::uint8_t kWhite = 15;                               // upper and left bevel edges
constexpr std::uint8_t kDarkGrey = 20;                            // outer border of "beos" windows
constexpr std::uint8_t kWindowGrey = 29;                          // window bodies
constexpr std::uint8_t kTitleBlue = RampColour(Hue::kBlue, 4);    // 68, "redmond" title bar
constexpr std::uint8_t kTabShadow = RampColour(Hue::kYellow, 4);  // 84, "beos" tab right edge
constexpr std::uint8_t kTabYellow = RampColour(Hue::kYellow, 7);  // 87, "beos" tab fill
constexpr std::uint8_t kTabLight = RampColour(Hue::kYellow, 8);   // 88, "beos" tab upper and left edges
constexpr std::uint8_t kDesktop = RampColour(Hue::kTeal, 5);      // bgcolour of the sample drive
constexpr std::uint8_t kMenu = kWindowGrey;                       // menucolour of the sample drive
}  // namespace colour

ShellPalette MakeShellPalette();

std::string EncodeShellPalette(const ShellPalette& palette);

// nullopt unless the bytes are 1024 long with components up to 63 and zero
// fourth bytes.
std::optional<ShellPalette> DecodeShellPalette(const std::string& bytes);

}  // namespace assets
