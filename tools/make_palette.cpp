// Build tool: writes the shell palette file, and on request a PNG preview of
// its 256 colours beside the interface colours they make up together.
//   make_palette OUT.pal [PREVIEW.png]

#include <iostream>

#include "tools/file_io.h"
#include "tools/png_writer.h"
#include "tools/shell_palette.h"

namespace {

void FillBox(assets::RgbImage& image, const assets::ShellPalette& palette, int x1, int y1, int x2, int y2,
             std::uint8_t index) {
  const assets::Rgb6 c = palette[index];
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      image.Set(x, y, static_cast<std::uint8_t>(c.r * 255 / 63), static_cast<std::uint8_t>(c.g * 255 / 63),
                static_cast<std::uint8_t>(c.b * 255 / 63));
    }
  }
}

// Swatches in rows of 16, and a sketch of the desktop: menu bar, a window
// with a bevelled body, a blue title bar and a yellow tab.
assets::RgbImage PalettePreview(const assets::ShellPalette& palette) {
  namespace colour = assets::colour;
  assets::RgbImage image(16 * 20 + 200, 16 * 20, 255);
  for (int i = 0; i < 256; ++i) {
    FillBox(image, palette, (i % 16) * 20, (i / 16) * 20, (i % 16) * 20 + 18, (i / 16) * 20 + 18,
            static_cast<std::uint8_t>(i));
  }
  const int left = 16 * 20;
  FillBox(image, palette, left, 0, left + 199, 319, colour::kDesktop);
  FillBox(image, palette, left, 0, left + 199, 16, colour::kMenu);
  FillBox(image, palette, left, 0, left + 199, 0, colour::kWhite);
  FillBox(image, palette, left, 17, left + 199, 17, colour::kShadowGrey);
  FillBox(image, palette, left, 18, left + 199, 18, colour::kBlack);
  FillBox(image, palette, left + 20, 40, left + 180, 140, colour::kBlack);
  FillBox(image, palette, left + 21, 41, left + 179, 139, colour::kWhite);
  FillBox(image, palette, left + 22, 42, left + 179, 139, colour::kShadowGrey);
  FillBox(image, palette, left + 22, 42, left + 178, 138, colour::kWindowGrey);
  FillBox(image, palette, left + 23, 43, left + 177, 60, colour::kTitleBlue);
  FillBox(image, palette, left + 20, 170, left + 100, 188, colour::kTabShadow);
  FillBox(image, palette, left + 20, 170, left + 99, 187, colour::kTabLight);
  FillBox(image, palette, left + 21, 171, left + 98, 188, colour::kTabYellow);
  FillBox(image, palette, left + 20, 188, left + 180, 280, colour::kDarkGrey);
  FillBox(image, palette, left + 21, 189, left + 179, 279, colour::kWindowGrey);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: make_palette OUT.pal [PREVIEW.png]\n";
    return 2;
  }
  try {
    const assets::ShellPalette palette = assets::MakeShellPalette();
    assets::WriteWholeFile(argv[1], assets::EncodeShellPalette(palette));
    if (argc == 3) assets::WritePng(assets::Enlarge(PalettePreview(palette), 2), argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "make_palette: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
