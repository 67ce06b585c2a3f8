#pragma once
// A picture of the shell font for people to judge it: sample lines in the
// four styles, drawn the way the shell draws its text, and a table of all
// 224 glyphs.

#include <string>

#include "tools/png_writer.h"
#include "tools/shell_font_file.h"

namespace assets {

struct PreviewColour {
  std::uint8_t r, g, b;
};

// Draws text as the shell does: glyph columns start one pixel right of x,
// style bit 0 slants (3, 2, 1, 0 pixels for row groups 0-2, 3-5, 6-8, 9-12),
// bit 1 doubles one pixel to the right; x advances by columns + 1 (+ 1 bold).
void DrawShellText(RgbImage& image, const ShellFont& font, int& x, int y, const std::string& text,
                   PreviewColour colour, int style);

RgbImage MakeShellFontPreview(const ShellFont& font);

}  // namespace assets
