// PNG screenshots through libpng. Paletted frames become 8-bit paletted PNGs
// with all 256 DAC colours as the palette, so a pixel's DAC index can be read
// back; direct-colour frames become 8-bit RGB. The file is written whole or
// not at all (WriteAtomically).

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/frame.h"

namespace rarido::platform {
namespace {

void CheckFrame(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) throw std::invalid_argument("PNG: the frame is empty");
  const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  if (frame.paletted ? frame.indices.size() != pixels : frame.rgb.size() != pixels * 3) {
    throw std::invalid_argument("PNG: the frame's pixels do not match its size");
  }
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The libpng calls, in a function of their own whose locals are all plain, so
// that a long jump out of libpng skips no destructor. False on an error.
bool WriteImage(png_structp png, png_infop info, std::FILE* file, const Frame& frame, png_colorp palette,
                png_const_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
               frame.paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (frame.paletted) png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows), static_cast<png_uint_32>(frame.height));
  png_write_end(png, info);
  return true;
}

// Writes the PNG file at path, in place; errors name the file target.
void WritePngFile(const Frame& frame, const std::filesystem::path& path,
                  const std::filesystem::path& target) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot create " + target.string());

  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (png == nullptr) throw std::runtime_error("PNG: out of memory");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("PNG: out of memory");
  }

  std::vector<png_color> palette(256);
  std::vector<png_const_bytep> rows(static_cast<size_t>(frame.height));
  const size_t rowBytes = static_cast<size_t>(frame.width) * (frame.paletted ? 1 : 3);
  const uint8_t* pixels = frame.paletted ? frame.indices.data() : frame.rgb.data();
  for (int y = 0; y < frame.height; ++y) rows[y] = pixels + static_cast<size_t>(y) * rowBytes;
  for (int i = 0; i < 256; ++i)
    palette[i] = {frame.palette[i].red, frame.palette[i].green, frame.palette[i].blue};

  const bool written = WriteImage(png, info, file.get(), frame, palette.data(), rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("PNG: cannot write " + target.string() + ": " + error);
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + target.string());
}

}  // namespace

void WritePng(const Frame& frame, const std::filesystem::path& path) {
  CheckFrame(frame);
  WriteAtomically(path,
                  [&](const std::filesystem::path& temporary) { WritePngFile(frame, temporary, path); });
}

}  // namespace rarido::platform
