/*
 * Decodes a PNG into an RGB frame through libpng, turning its errors into exceptions. libpng calls
 * KeepError, which stores the message and jumps back to the setjmp point in ReadPngPicture; there
 * the libpng structures are freed and the exception is thrown.
 */
#include "frontends/host/png_picture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rarido::host {

namespace {

// libpng reports through these instead of printing: the error's text is kept
// for the exception, warnings are dropped.
void KeepError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  // An error handler must not return to libpng, so this jump is its only way out.
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

platform::Frame ReadPngPicture(const std::filesystem::path& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw std::runtime_error(path.string() + " cannot be opened: " + std::strerror(errno));
  std::string error;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, KeepError, IgnoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // info is also null when png could not be made, so one test covers both failures.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw std::runtime_error("out of memory reading " + path.string());
  }
  // These are made before setjmp, because jumping past the destructor of a later vector would be
  // undefined.
  platform::Frame frame;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error(path.string() + " is not a readable PNG (" + error + ")");
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // These conversions must be requested before png_read_update_info. Together they bring every
  // colour type to 8-bit RGB, three bytes a pixel, the row size used below.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const auto width = png_get_image_width(png, info);
  const auto height = png_get_image_height(png, info);
  // Larger than any screen of the machine: not a shot of it.
  constexpr png_uint_32 kLargest = 8192;
  // Checked before the pixels are allocated; png_error takes the same way out as a decoding error.
  if (width > kLargest || height > kLargest) png_error(png, "larger than 8192 x 8192, not a screen");
  frame.width = static_cast<int>(width);
  frame.height = static_cast<int>(height);
  frame.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  rows.resize(height);
  // The rows point into frame.rgb, so libpng decodes straight into the frame and the vector must
  // not be resized until it is done.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = frame.rgb.data() + static_cast<size_t>(y) * width * 3;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return frame;
}

}  // namespace rarido::host
