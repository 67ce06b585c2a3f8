#pragma once
// Makes the shell font from an outline font: each character of code page 437
// rendered with FreeType as hinted one-bit pixels into the 13-row cell of the
// shell font, cut to its inked columns.

#include <filesystem>

#include "tools/shell_font_file.h"

namespace assets {

struct ShellFontLayout {
  // 11 pixels to the em gives capitals of 8 rows and descenders of 2, so that
  // accented capitals and the tails of g, j, p, q and y fit the 13 rows whole.
  int pixelSize = 11;    // em size in pixels
  int baselineRow = 10;  // cell row of the lowest pixels of letters without descenders
  int blankColumns = 3;  // width of the space and of other blank glyphs
};

// Throws std::runtime_error when FreeType cannot open or render the font.
// A character the font lacks gets a small hollow box.
ShellFont RenderShellFont(const std::filesystem::path& fontFile, const ShellFontLayout& layout = {});

}  // namespace assets
