/*
 * Builds the whole GIF in one string, in the order a reader needs it: signature, screen size and
 * flags, colour table, image block, trailer. The size check comes first, because the header words
 * hold only 16 bits.
 */
#include "tools/gif_writer.h"

#include <stdexcept>

#include "frontends/host/gif_writer.h"

namespace assets {
namespace {

// Low byte first, as GIF stores its words: 498 (0x01F2) becomes F2 01.
void AppendWord(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string EncodeGif87a(const IndexedImage& image, const ShellPalette& palette) {
  // A pixel buffer that is not width times height long is refused too; the cast keeps the product
  // from overflowing int.
  if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    throw std::invalid_argument("a GIF picture needs 1 to 65535 pixels in each direction");
  }
  rarido::host::GifImage block{0, 0, image.width, image.height, {}, image.pixels};
  for (const Rgb6& entry : palette) {
    block.table.push_back({static_cast<std::uint8_t>(entry.r * 4), static_cast<std::uint8_t>(entry.g * 4),
                           static_cast<std::uint8_t>(entry.b * 4)});
  }
  std::string out = "GIF87a";
  AppendWord(out, image.width);
  AppendWord(out, image.height);
  out.push_back(static_cast<char>(0xF7));  // global table of 2^8 entries, 8 bits of colour resolution
  out.push_back('\0');                     // background colour index
  out.push_back('\0');                     // pixel aspect: none given
  // The palette's 256 entries give 768 bytes, the length the flag byte 0xF7 announces; a reader
  // finds the image block by that count.
  for (const rarido::platform::Rgb& colour : block.table) {
    out.push_back(static_cast<char>(colour.red));
    out.push_back(static_cast<char>(colour.green));
    out.push_back(static_cast<char>(colour.blue));
  }
  // The image block with its LZW raster is the capture's own encoder's.
  const std::vector<std::uint8_t> pixels = rarido::host::EncodeGifImage(block, false);
  out.append(pixels.begin(), pixels.end());
  out.push_back(';');  // trailer
  return out;
}

}  // namespace assets
