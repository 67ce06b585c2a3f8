/*
 * Decodes a PNG file through libpng into one block of rows without gaps, and throws when the file
 * can't be opened or read.
 */
#include "tests/support/png_reader.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace testing_support {

PngImage ReadPng(const std::filesystem::path& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("cannot read " + path.string());
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  PngImage image;
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.paletted = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  // Depths below 8 hold several pixels in a byte. Unpacking gives each its own byte, as Index
  // needs: 10 pixels of 4 bits grow from 5 bytes to 10.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  // Must come before png_get_rowbytes, which would otherwise still report the packed size.
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  image.pixels.resize(rowBytes * image.height);
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y) rows[y] = image.pixels.data() + y * rowBytes;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

}  // namespace testing_support
