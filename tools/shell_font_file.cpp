/*
 * Turns a font into its file bytes and back, holding both directions to the same limits on column
 * count and column bits. The encoder throws on a glyph that breaks them, while the decoder returns
 * nullopt.
 */
#include "tools/shell_font_file.h"

#include <stdexcept>

namespace assets {
namespace {

void AppendWord(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

std::string EncodeShellFont(const ShellFont& font) {
  std::string out;
  for (int g = 0; g < kShellGlyphCount; ++g) {
    const auto& columns = font[g].columns;
    if (columns.size() > kShellGlyphMaxColumns) {
      throw std::invalid_argument("glyph " + std::to_string(g + kShellFirstCode) +
                                  " has more than 16 columns");
    }
    AppendWord(out, static_cast<std::uint16_t>(columns.size()));
    for (std::uint16_t column : columns) {
      // The mask is 0x1FFF, so bits 13 to 15 must be clear.
      if (column & ~kShellColumnMask) {
        throw std::invalid_argument("glyph " + std::to_string(g + kShellFirstCode) + " has bits above row 0");
      }
      AppendWord(out, column);
    }
  }
  return out;
}

std::optional<ShellFont> DecodeShellFont(const std::string& bytes) {
  ShellFont font;
  std::size_t position = 0;
  auto readWord = [&](std::uint16_t& value) {
    // position grows only after this check, so it never passes the end and the unsigned
    // subtraction cannot wrap.
    if (bytes.size() - position < 2) return false;
    // Without the unsigned char casts a low byte of 0x80 or more could sign-extend into the high
    // byte.
    value = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[position]) |
                                       static_cast<unsigned char>(bytes[position + 1]) << 8);
    position += 2;
    return true;
  };
  for (auto& glyph : font) {
    std::uint16_t count = 0;
    if (!readWord(count) || count > kShellGlyphMaxColumns) return std::nullopt;
    glyph.columns.resize(count);
    for (auto& column : glyph.columns) {
      if (!readWord(column) || (column & ~kShellColumnMask)) return std::nullopt;
    }
  }
  return font;
}

}  // namespace assets
