#pragma once
// The picture check of rarido: reads a picture file's header as its format
// defines it and says what the library's reader would not draw as the file
// is, before anything is drawn. A refusal means the reader would draw
// nothing or the wrong pixels; a warning means it draws part of the picture.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace rarido::host {

struct PictureCheck {
  std::string refusal;  // empty when the reader draws the file as it is
  std::vector<std::string> warnings;
  // The area the reader draws, relative to the position it is drawn at, and
  // the depth of the pixels it draws (8 for every paletted kind). Zero when
  // the file does not say (a ZRP file, a refused file).
  int left = 0, top = 0, width = 0, height = 0;
  int bitsPerPixel = 0;
  // The GIF reader writes palette indices as pixel values, without a colour
  // conversion, which only a 16- or 256-colour screen shows right.
  bool indexPixels = false;
};

// Checks the bytes of a file named name; the reader is chosen as LoadPicture
// chooses it, by the last three characters of the name.
PictureCheck CheckPicture(const std::string& name, std::span<const uint8_t> bytes);

// Reads a file of the drive without creating it; a refusal text when it is
// missing, a folder or empty.
struct DriveFile {
  std::vector<uint8_t> bytes;
  std::string refusal;
};
DriveFile ReadDriveFile(platform::DosDrive& drive, const std::string& dosPath);

// The refusal for a picture whose pixels a screen of the given depth does not
// show right, if it does not.
std::optional<std::string> ScreenRefusal(const PictureCheck& check, int screenBitsPerPixel);

// The warning for a picture drawn at (x, y) that does not fit a screen of the
// given size, if it does not.
std::optional<std::string> CropWarning(const PictureCheck& check, int x, int y, int screenWidth,
                                       int screenHeight);

}  // namespace rarido::host
