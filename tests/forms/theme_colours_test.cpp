// The reference's worked example on palettes: on a 256-colour screen a
// picture's colour table takes over the entries a form is drawn with, and
// ApplyThemeColours gives them back; on a 16-bit screen nothing is shared.
// The picture is a 16-colour BMP made by ImageMagick.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "library/images/images.h"
#include "platform/frame.h"
#include "platform/video.h"
#include "tests/forms/forms_fixture.h"

namespace rarido::platform {
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}
}  // namespace rarido::platform

namespace forms_tests {
namespace {

using rarido::platform::Rgb;

constexpr int16_t kVesa640x480x16 = 0x111;
// Points of the form shown below: its title bar, its grey face and its white
// outer frame; and a point of the picture.
constexpr int kTitleX = 250, kTitleY = 110, kFaceX = 250, kFaceY = 200, kFrameX = 300, kFrameY = 100;
constexpr int kPictureX = 30, kPictureY = 30;

// A 16-colour gradient that ImageMagick made (tests/images/README.md).
void MakePicture(FormsLibrary& f) {
  std::ifstream in(PICTURE_FIXTURES "/bmp_gradient_magick.bmp", std::ios::binary);
  ASSERT_TRUE(in);
  f.test.drive.WriteFile("photo.bmp", std::string(std::istreambuf_iterator<char>(in), {}));
}

void ShowForm(FormsLibrary& f) {
  rarido::FormCommand(f.lib, "NEW", "[NAME=MAIN] [CAPTION=Viewer] [X=200] [Y=100] [XLEN=300] [YLEN=160]");
  rarido::FormCommand(f.lib, "SET", "MAIN");
}

Rgb Shown(FormsLibrary& f, int x, int y) { return f.Machine().video().RenderVisiblePage().PixelColour(x, y); }

TEST(ThemeColours, APictureTakesTheFormColoursAndApplyThemeColoursGivesThemBack) {
  FormsLibrary f;  // 640 x 480, 256 colours
  MakePicture(f);
  ShowForm(f);
  const Rgb title = Shown(f, kTitleX, kTitleY), face = Shown(f, kFaceX, kFaceY),
            frame = Shown(f, kFrameX, kFrameY);
  // The DAC's six bits a component, as the screen shows them.
  EXPECT_EQ(title, (Rgb{0, 0, 170}));
  EXPECT_EQ(face, (Rgb{170, 170, 170}));
  EXPECT_EQ(frame, (Rgb{255, 255, 255}));

  rarido::LoadPicture(f.lib, 20, 20, "photo.bmp");
  EXPECT_NE(Shown(f, kTitleX, kTitleY), title) << "the picture's entry 1 colours the title bar";
  EXPECT_NE(Shown(f, kFaceX, kFaceY), face) << "the picture's entry 7 colours the face";
  const int16_t pictureIndex = f.Pixel(kPictureX, kPictureY);

  rarido::ApplyThemeColours(f.lib);
  EXPECT_EQ(Shown(f, kTitleX, kTitleY), title);
  EXPECT_EQ(Shown(f, kFaceX, kFaceY), face);
  EXPECT_EQ(Shown(f, kFrameX, kFrameY), frame);
  // The picture's pixels keep their entries; only the five interface entries
  // changed colour.
  EXPECT_EQ(f.Pixel(kPictureX, kPictureY), pictureIndex);
  int16_t red = 0, green = 0, blue = 0;
  rarido::GetPaletteEntry(f.lib, 8, red, green, blue);
  EXPECT_EQ(red, 84);
}

TEST(ThemeColours, OnA16BitScreenAPictureLeavesTheFormColoursAlone) {
  FormsLibrary f(false);
  rarido::SetGraphicsMode(f.lib, kVesa640x480x16);
  MakePicture(f);
  ShowForm(f);
  const Rgb title = Shown(f, kTitleX, kTitleY), face = Shown(f, kFaceX, kFaceY);
  rarido::LoadPicture(f.lib, 20, 20, "photo.bmp");
  EXPECT_EQ(Shown(f, kTitleX, kTitleY), title);
  EXPECT_EQ(Shown(f, kFaceX, kFaceY), face);
  const uint8_t before[3] = {f.lib.gs.palette[3], f.lib.gs.palette[4], f.lib.gs.palette[5]};
  rarido::ApplyThemeColours(f.lib);
  EXPECT_EQ(f.lib.gs.palette[3], before[0]) << "nothing to put back on a 16-bit screen";
  EXPECT_EQ(f.lib.gs.palette[5], before[2]);
}

}  // namespace
}  // namespace forms_tests
