// Build tool: writes the shell font file from an outline font, and on request
// a PNG preview of it.
//   make_shell_font FONT.ttf OUT.fon [PREVIEW.png]

#include <iostream>
#include <stdexcept>

#include "tools/file_io.h"
#include "tools/shell_font_maker.h"
#include "tools/shell_font_preview.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: make_shell_font FONT.ttf OUT.fon [PREVIEW.png]\n";
    return 2;
  }
  try {
    const std::string bytes = assets::EncodeShellFont(assets::RenderShellFont(argv[1]));
    assets::WriteWholeFile(argv[2], bytes);
    if (argc == 4) {
      // The preview shows the file as written, read back.
      const auto font = assets::DecodeShellFont(bytes);
      if (!font) throw std::runtime_error("the written font does not read back");
      assets::WritePng(assets::Enlarge(assets::MakeShellFontPreview(*font), 3), argv[3]);
    }
  } catch (const std::exception& error) {
    std::cerr << "make_shell_font: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
