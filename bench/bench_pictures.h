#pragma once
// The pictures the benchmarks decode, shared with the tests that check the
// decoders on them: 256-colour pixels with smooth areas and noise, written as
// GIF87a by giflib.

#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace bench {

// A picture with smooth areas and noise, so that LZW finds work of both kinds.
inline std::vector<uint8_t> TestPixels(int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245 + 12345;
      int value = (x / 5 + y / 3) & 0xFF;
      if ((x / 40 + y / 40) % 3 == 0) value = (noise >> 16) & 0xFF;
      pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(value);
    }
  }
  return pixels;
}

// Writes the GIF with giflib's encoder, as version 87a.
inline void WriteGif(const std::filesystem::path& path, int width, int height,
                     const std::vector<uint8_t>& pixels) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) throw std::runtime_error("cannot write the GIF");
  EGifSetGifVersion(gif, false);
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                  static_cast<GifByteType>(i * 7)};
  ColorMapObject* map = GifMakeMapObject(256, colours);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  for (int y = 0; y < height; ++y) {
    EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data() + static_cast<size_t>(y) * width), width);
  }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
}

}  // namespace bench
