#pragma once
// Reading a PNG picture from the host, whatever tool made it.

#include <filesystem>

#include "platform/frame.h"

namespace rarido::host {

// Reads any PNG (paletted, grey, RGB, with alpha, 16 bits) as an RGB frame.
// Throws std::runtime_error, whose text says why, for a file that cannot be
// opened or is not a readable PNG; libpng itself prints nothing.
platform::Frame ReadPngPicture(const std::filesystem::path& path);

}  // namespace rarido::host
