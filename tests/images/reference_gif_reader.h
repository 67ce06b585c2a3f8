#pragma once
// The GIF87a reader as it was, drawing each pixel with PutPixel: what the
// library's reader is checked against.

#include <cstdint>

#include "library/images/picture_file.h"
#include "library/library.h"

namespace images_tests {

void ReferenceReadGif(rarido::Library& lib, int16_t x, int16_t y, rarido::PictureFile& file);

}  // namespace images_tests
