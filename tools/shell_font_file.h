#pragma once
// The shell font file: 224 glyphs for the codes 32 to 255, each a 2-byte
// little-endian column count (0 to 16) followed by one 2-byte word per
// column, left to right. In a column word bit 12 is the top row and bit 0 the
// bottom row (row 12). No header.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assets {

constexpr int kShellFirstCode = 32;
constexpr int kShellGlyphCount = 224;
constexpr int kShellGlyphRows = 13;
constexpr int kShellGlyphMaxColumns = 16;
constexpr std::uint16_t kShellColumnMask = (1u << kShellGlyphRows) - 1;

struct ShellGlyph {
  std::vector<std::uint16_t> columns;  // left to right, bit 12 = row 0

  bool Inked(int column, int row) const { return (columns.at(column) >> (kShellGlyphRows - 1 - row)) & 1; }
};

using ShellFont = std::array<ShellGlyph, kShellGlyphCount>;

// The file bytes of a font; throws std::invalid_argument for a glyph of more
// than 16 columns or a column with bits above row 0.
std::string EncodeShellFont(const ShellFont& font);

// Parses file bytes; nullopt when the file is short, a count is outside 0 to
// 16, or a column has bits above bit 12. Bytes after glyph 223 are ignored.
std::optional<ShellFont> DecodeShellFont(const std::string& bytes);

}  // namespace assets
