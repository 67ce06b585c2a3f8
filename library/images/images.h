#pragma once
// Picture files: LoadPicture draws a GIF87a, BMP, PCX, ICO, QBP or ZRP file
// at a screen position, chosen by the last three characters of the name;
// SavePicture writes a screen rectangle as QBP or BMP; PictureInfo answers
// questions about a file; palette files of 768 bytes.

#include <cstdint>
#include <string>

#include "library/library.h"

namespace rarido {

void LoadPicture(Library& lib, int16_t x, int16_t y, const std::string& fileName);
void SavePicture(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& fileName);
void PictureInfo(Library& lib, const std::string& key, const std::string& query, std::string& text,
                 double& number);
void ApplyPictureColour(Library& lib, int16_t index, int16_t red, int16_t green, int16_t blue);
void LoadPaletteFile(Library& lib, const std::string& fileName);
void SavePaletteFile(Library& lib, const std::string& fileName);
int16_t ZrpCharValue(const std::string& character);

}  // namespace rarido
