// Build tool: draws the boot pictures and writes them as GIF87a files whose
// colour table is the shell palette read from its file; on request also
// enlarged PNG previews of them.
//   make_pictures PALETTE.pal BOLD_FONT.ttf OUT_FOLDER [PREVIEW_FOLDER]

#include <iostream>

#include "tools/file_io.h"
#include "tools/gif_writer.h"
#include "tools/pictures.h"
#include "tools/png_writer.h"

namespace {

assets::RgbImage ToRgb(const assets::IndexedImage& image, const assets::ShellPalette& palette) {
  assets::RgbImage rgb(image.width, image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const assets::Rgb6 c = palette[image.At(x, y)];
      rgb.Set(x, y, static_cast<std::uint8_t>(c.r * 4), static_cast<std::uint8_t>(c.g * 4),
              static_cast<std::uint8_t>(c.b * 4));
    }
  }
  return rgb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: make_pictures PALETTE.pal BOLD_FONT.ttf OUT_FOLDER [PREVIEW_FOLDER]\n";
    return 2;
  }
  try {
    const auto palette = assets::DecodeShellPalette(assets::ReadWholeFile(argv[1]));
    if (!palette) throw std::runtime_error(std::string(argv[1]) + " is no shell palette file");
    const std::filesystem::path folder = argv[3];
    for (const auto& picture : assets::DrawDrivePictures(*palette, argv[2])) {
      assets::WriteWholeFile(folder / picture.fileName, assets::EncodeGif87a(picture.image, *palette));
      if (argc == 5) {
        const int zoom = picture.image.width > assets::kIconSize ? 2 : 6;
        std::filesystem::path preview = std::filesystem::path(argv[4]) / picture.fileName;
        preview.replace_extension(".png");
        assets::WritePng(assets::Enlarge(ToRgb(picture.image, *palette), zoom), preview);
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "make_pictures: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
