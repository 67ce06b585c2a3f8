/*
 * Lays out a line of text in two passes over its bytes. The first adds up advances, kerning and
 * tracking to fix the pen positions and map width; the second renders the glyphs again and merges
 * them at those pens. Both need the same load flags, or spacing and bitmaps could disagree.
 */
#include "tools/text_raster.h"

#include <algorithm>
#include <cmath>

#include "tools/font_face.h"

namespace assets {

TextCoverage RasteriseText(const std::filesystem::path& fontFile, int pixelSize, const std::string& text,
                           double tracking) {
  const FontFace face(fontFile, pixelSize);
  const int ascent = pixelSize;  // room above the baseline
  const int descent = pixelSize / 3;

  // First pass: the pen positions, to size the map.
  std::vector<double> pens;
  double pen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = static_cast<unsigned char>(text[i]);
    if (i > 0) pen += face.Kerning(static_cast<unsigned char>(text[i - 1]), c) + tracking;
    pens.push_back(pen);
    // FreeType advances count 64ths of a pixel, so 608 moves the pen 9.5.
    pen += face.Render(c, FT_LOAD_TARGET_LIGHT)->advance.x / 64.0;
  }

  TextCoverage map;
  // The slack leaves room for the one-pixel shift below and for overhang: pen 40.2 at size 16
  // gives 41 + 4 + 2 = 47.
  map.width = static_cast<int>(std::ceil(pen)) + pixelSize / 4 + 2;
  map.height = ascent + descent;
  map.baseline = ascent;
  map.coverage.assign(static_cast<std::size_t>(map.width) * map.height, 0.0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const FT_GlyphSlot slot = face.Render(static_cast<unsigned char>(text[i]), FT_LOAD_TARGET_LIGHT);
    const FT_Bitmap& bitmap = slot->bitmap;
    const int left = static_cast<int>(std::lround(pens[i])) + slot->bitmap_left + 1;
    const int top = map.baseline - slot->bitmap_top;
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
      for (unsigned int column = 0; column < bitmap.width; ++column) {
        const int x = left + static_cast<int>(column), y = top + static_cast<int>(row);
        if (x < 0 || y < 0 || x >= map.width || y >= map.height) continue;
        const double value = bitmap.buffer[static_cast<std::size_t>(row) * bitmap.pitch + column] / 255.0;
        double& cell = map.coverage[static_cast<std::size_t>(y) * map.width + x];
        // Taking the maximum keeps a neighbour's ink where glyph boxes overlap.
        cell = std::max(cell, value);
      }
    }
  }
  return map;
}

}  // namespace assets
