#pragma once
// One FreeType face at one pixel size, opened and closed with the object.

#include <ft2build.h>

#include <filesystem>
#include <memory>
#include FT_FREETYPE_H

namespace assets {

class FontFace {
 public:
  // Throws std::runtime_error naming the file when FreeType cannot open it
  // or set the size.
  FontFace(const std::filesystem::path& fontFile, int pixelSize);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool Has(char32_t character) const;
  // Loads and renders the glyph of a character with the given load flags;
  // throws std::runtime_error when FreeType cannot.
  FT_GlyphSlot Render(char32_t character, FT_Int32 loadFlags) const;
  // The horizontal kerning between two characters, in pixels.
  double Kerning(char32_t left, char32_t right) const;

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace assets
