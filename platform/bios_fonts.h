#pragma once
// The character tables of the video BIOS ROM: 8 x 8 and 8 x 16 glyphs of the
// 256 code page 437 characters, picked out of Unicode console fonts (PSF1 or
// PSF2, gzip-compressed or plain) through their Unicode tables.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace rarido::platform {

inline constexpr int kGlyphCount = 256;

struct BiosFontTables {
  // Row r of code c at c * height + r; bit 7 is the leftmost pixel.
  std::array<uint8_t, kGlyphCount * 8> font8x8{};
  std::array<uint8_t, kGlyphCount * 16> font8x16{};
};

// A console font as read from its file: the glyphs' leftmost eight columns,
// one byte per row, and the glyph of each Unicode character it lists.
struct ConsoleFont {
  int height = 0;
  std::vector<uint8_t> rows;  // glyph g row r at g * height + r
  std::unordered_map<char32_t, size_t> glyphOf;
};

// Decodes a PSF1 or PSF2 font with a Unicode table. Throws
// std::runtime_error naming the font on a malformed or unsuitable file.
ConsoleFont ParseConsoleFont(std::span<const uint8_t> bytes, const std::string& name);

// Reads a console font file, gzip-compressed or plain (at most 4 MiB
// unpacked; the browser build reads plain files only). Throws std::runtime_error when it is missing or
// unreadable.
ConsoleFont ReadConsoleFont(const std::filesystem::path& path);

// Builds the BIOS tables from an 8-row and a 16-row font. A character one
// font lacks is scaled from the other; one both lack stays blank.
BiosFontTables BuildBiosFonts(const ConsoleFont& font8, const ConsoleFont& font16);

// The console fonts the machine's BIOS tables are made from. The browser
// build has no zlib: its build unpacks them.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kFont8FileName = "Uni2-VGA8.psf";
inline constexpr const char* kFont16FileName = "Uni2-VGA16.psf";
#else
inline constexpr const char* kFont8FileName = "Uni2-VGA8.psf.gz";
inline constexpr const char* kFont16FileName = "Uni2-VGA16.psf.gz";
#endif

// Reads both fonts from the folder and builds the tables.
BiosFontTables LoadBiosFonts(const std::filesystem::path& folder);

}  // namespace rarido::platform
