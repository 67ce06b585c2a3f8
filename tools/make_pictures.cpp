// Build tool: draws the boot pictures and writes them as GIF87a files whose
// colour table is the shell palette read from its file.
//   make_pictures PALETTE.pal BOLD_FONT.ttf OUT_FOLDER

#include <iostream>

#include "tools/file_io.h"
#include "tools/gif_writer.h"
#include "tools/pictures.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_pictures PALETTE.pal BOLD_FONT.ttf OUT_FOLDER\n";
    return 2;
  }
  try {
    const auto palette = assets::DecodeShellPalette(assets::ReadWholeFile(argv[1]));
    if (!palette) throw std::runtime_error(std::string(argv[1]) + " is no shell palette file");
    const std::filesystem::path folder = argv[3];
    for (const auto& picture : assets::DrawDrivePictures(*palette, argv[2])) {
      assets::WriteWholeFile(folder / picture.fileName, assets::EncodeGif87a(picture.image, *palette));
    }
  } catch (const std::exception& error) {
    std::cerr << "make_pictures: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
