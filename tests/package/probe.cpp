// A program outside the tree, built against the library as a package or a
// subproject: it draws a pixel, saves the screen corner as a picture file,
// finds the file in the drive's listing, clears the corner, loads the file
// back and reports whether the pixel came back.
// Its own platform/memory.h and library/device/device.h (tests/package/own)
// are on its include path and must not stand in for the library's.

#include <rarido/rarido.h>

#include <cstdint>
#include <iostream>
#include <vector>

#include "library/device/device.h"
#include "platform/memory.h"

static_assert(RARIDO_VERSION_MAJOR == 1, "the package is RARIDO 1");

int main(int argc, char** argv) {
  rarido::Context context(argc > 1 ? argv[1] : ".");
  bool listed = false;
  int16_t colour = 0;
  const rarido::ProgramResult result = context.Run([&](rarido::Library& lib) {
    rarido::SetGraphicsMode(lib, rarido::ScreenMode::Vga320x200x256);
    rarido::PutPixel(lib, 5, 7, 42);
    rarido::SavePicture(lib, 0, 0, 15, 15, "probe.qbp");
    std::vector<rarido::DriveEntry> entries;
    listed = rarido::ListFolder(lib, "", entries) && !entries.empty() && entries[0].name == "probe.qbp";
    rarido::PutPixel(lib, 5, 7, 0);
    rarido::LoadPicture(lib, 0, 0, "probe.qbp");
    rarido::GetPixel(lib, 5, 7, colour);
  });
  if (result.status != 0) {
    std::cout << "the probe ended with status " << result.status << ": " << result.message << '\n';
    return 1;
  }
  if (!listed) {
    std::cout << "the drive's listing has no probe.qbp\n";
    return 1;
  }
  std::cout << "pixel (5, 7) after the reload: " << colour << " (" << own::kMemoryHeader << ", "
            << own::kDeviceHeader << ", RARIDO " << RARIDO_VERSION_STRING << ")\n";
  return colour == 42 ? 0 : 1;
}
