#pragma once
// Writes GIF87a files: one image of 8-bit palette indexes, no interlace, no
// local colour table, with the shell palette as the global colour table. The
// 6-bit components are stored times 4, so that a reader that divides by 4 for
// the DAC gives back exactly the shell's colours.

#include <string>

#include "tools/indexed_image.h"
#include "tools/shell_palette.h"

namespace assets {

// Throws std::invalid_argument for a picture of no pixels or one larger than
// 65535 in either direction.
std::string EncodeGif87a(const IndexedImage& image, const ShellPalette& palette);

}  // namespace assets
