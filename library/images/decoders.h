#pragma once
// The picture readers and writers behind LoadPicture and SavePicture. Every
// reader has the same shape: it draws the open file at (x, y) and returns when
// the picture is drawn or the file turned out damaged; the caller closes the
// file. Every writer stores the screen rectangle (x1, y1)-(x2, y2) in the open,
// empty file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "library/images/picture_file.h"
#include "library/library.h"
#include "platform/little_endian.h"

namespace rarido {

using PictureReader = void (*)(Library& lib, int16_t x, int16_t y, PictureFile& file);

void ReadGif(Library& lib, int16_t x, int16_t y, PictureFile& file);
void ReadBmp(Library& lib, int16_t x, int16_t y, PictureFile& file);
void ReadPcx(Library& lib, int16_t x, int16_t y, PictureFile& file);
void ReadIco(Library& lib, int16_t x, int16_t y, PictureFile& file);
void ReadQbp(Library& lib, int16_t x, int16_t y, PictureFile& file);
void ReadZrp(Library& lib, int16_t x, int16_t y, PictureFile& file);

void WriteBmp(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, platform::DosFile& file);
void WriteQbp(Library& lib, int16_t x1, int16_t y1, int16_t x2, int16_t y2, platform::DosFile& file);

// The writers build headers of little-endian fields and write them, and the
// rows after them, one after the other.
using platform::PutUint16;
using platform::PutUint32;
// Writes bytes at position and moves position past them.
void WriteBytes(platform::DosFile& file, int64_t& position, std::string_view bytes);

// Sets DAC entry index to the 6-bit values red, green, blue and the palette
// copy to four times them (ZRP pictures and palette files carry DAC values).
// Values are taken modulo 64, as the DAC keeps only six bits.
void SetDacColour(Library& lib, int index, uint8_t red, uint8_t green, uint8_t blue);

// Applies the colour entries of a table of entrySize-byte entries whose red,
// green and blue bytes stand at the given places, as far as the table holds
// whole entries.
void ApplyColourTable(Library& lib, std::span<const uint8_t> table, size_t entrySize, size_t redAt,
                      size_t greenAt, size_t blueAt);

}  // namespace rarido
