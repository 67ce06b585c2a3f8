// The boot pictures loaded by the library's own picture reader, as the boot
// screen loads them: the pixels drawn on a 640 x 480 screen and the colours
// that reach the DAC are the tool's pictures and the shell palette.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "library/device/device.h"
#include "library/images/images.h"
#include "library/library.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "tests/support/screen_probe.h"
#include "tests/support/test_machine.h"
#include "tools/pictures.h"

namespace {

constexpr int16_t kVesa640x480x8 = 0x101;

TEST(LibraryReadsDrivePictures, AtTheBootScreenPositions) {
  testing_support::TestMachine test;
  std::filesystem::copy(TARN_BUILT_DRIVE, test.drive.Root(), std::filesystem::copy_options::recursive);
  rarido::Library lib(*test.machine);
  rarido::SetGraphicsMode(lib, kVesa640x480x8);

  const auto palette = assets::MakeShellPalette();
  const auto drawn = assets::DrawDrivePictures(palette, TARN_DEJAVU_SANS_BOLD);
  // The boot picture at the top of the boot window, the icons in a row.
  struct Placed {
    std::size_t picture;
    int x, y;
  };
  const Placed placed[] = {{0, 70, 90},   {1, 190, 240}, {2, 226, 240}, {3, 262, 240},
                           {4, 298, 240}, {5, 334, 240}, {6, 370, 240}};
  for (const Placed& p : placed) {
    SCOPED_TRACE(drawn[p.picture].fileName);
    rarido::LoadPicture(lib, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y),
                        "system/gfx/" + drawn[p.picture].fileName);
    const assets::IndexedImage& image = drawn[p.picture].image;
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int16_t value = testing_support::ScreenPixel(lib, p.x + x, p.y + y);
        if (value != image.At(x, y) && ++wrong <= 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << value << ", drawn "
                        << int{image.At(x, y)};
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    for (int i = 0; i < 256; ++i) {
      const rarido::platform::Rgb dac = test.machine->video().DacEntry(i);
      ASSERT_EQ((std::array<int, 3>{dac.red, dac.green, dac.blue}),
                (std::array<int, 3>{palette[i].r, palette[i].g, palette[i].b}))
          << "DAC entry " << i;
    }
  }
  // The palette file and the palette the pictures carry are one.
  EXPECT_EQ(test.drive.ReadFile("system/palette.pal"), assets::EncodeShellPalette(palette));
}

}  // namespace
