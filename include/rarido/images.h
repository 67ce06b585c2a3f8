#pragma once
// Picture files: LoadPicture draws a GIF87a, BMP, PCX, ICO, QBP or ZRP file
// at a screen position, chosen by the last three characters of the name;
// SavePicture writes a screen rectangle as QBP or BMP; PictureInfo answers
// questions about a file; palette files of 768 bytes. CheckPicture says
// before drawing whether LoadPicture would draw a file right.

#include <cstdint>
#include <string>
#include <vector>

#include "rarido/library.h"

namespace rarido {

void LoadPicture(Library& lib, int16_t x, int16_t y, const std::string& fileName);
void SavePicture(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& fileName);
void PictureInfo(Library& lib, const std::string& key, const std::string& query, std::string& text,
                 double& number);
void ApplyPictureColour(Library& lib, int16_t index, int16_t red, int16_t green, int16_t blue);
void LoadPaletteFile(Library& lib, const std::string& fileName);
/// On a 256-colour screen, puts the interface's colours back into the palette
/// entries it draws with (0, 1, 7, 8 and 15, as SetGraphicsMode leaves them),
/// after a picture's colour table replaced them. Pixels of other pictures
/// that use those entries show these colours too. Elsewhere it does nothing.
void ApplyThemeColours(Library& lib);
void SavePaletteFile(Library& lib, const std::string& fileName);
int16_t ZrpCharValue(const std::string& character);

/// What CheckPicture found: whether LoadPicture draws the file as it is, and
/// if not, why.
struct PictureCheck {
  /// LoadPicture draws the picture, or the part that warnings names; false
  /// when it would draw nothing or the wrong pixels.
  bool drawable = false;
  std::string reason;                 ///< why not, when not drawable; empty when drawable
  std::vector<std::string> warnings;  ///< what a drawable picture loses, such as rows it does not hold
  /// The file was there and held bytes (reason is then about its contents).
  bool fileRead = false;
  /// The area drawn, relative to the drawing position, and the depth of the
  /// drawn pixels (8 for every paletted kind); 0 when the file does not say
  /// (ZRP) or is refused for what it holds.
  int left = 0, top = 0, width = 0, height = 0;
  int bitsPerPixel = 0;
  /// A GIF: pixel values are palette indices, right on 16- and 256-colour screens only.
  bool indexPixels = false;
};

/// Reads the file's header as its format defines it, with the reader chosen
/// as LoadPicture chooses it, and says whether LoadPicture draws it. Once a
/// mode is set it also judges the screen (a 24-bit BMP needs a 15- or 16-bit
/// one). Reads through the drive without creating or deleting anything.
PictureCheck CheckPicture(Library& lib, const std::string& fileName);
/// The same for the picture drawn at (x, y), with a warning when it does not
/// fit the screen.
PictureCheck CheckPicture(Library& lib, int16_t x, int16_t y, const std::string& fileName);

}  // namespace rarido
