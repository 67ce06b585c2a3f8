// A form takes the theme colours of the mode in force when it is made: made
// before any mode it has none, made in a 256-colour mode and shown after a
// switch to 64K colours it is dark (entry 7 is a near-black colour value); removed and made again after the
// switch it has that mode's colours. The colours are read from the picture
// the card shows.

#include <gtest/gtest.h>

#include "library/device/device.h"
#include "library/forms/forms.h"
#include "platform/frame.h"
#include "platform/video.h"
#include "tests/forms/forms_fixture.h"

namespace forms_tests {
namespace {

using rarido::platform::Rgb;

constexpr const char* kForm = "[NAME=MAIN] [CAPTION=Viewer] [X=200] [Y=100] [XLEN=300] [YLEN=160]";
// The form's grey face and its white outer frame; its title bar, drawn in the
// caption colour of the mode in force, shows that the form was drawn at all.
constexpr int kFaceX = 250, kFaceY = 200, kFrameX = 300, kFrameY = 100, kTitleX = 250, kTitleY = 110;

Rgb Shown(FormsLibrary& f, int x, int y) { return f.Machine().video().RenderVisiblePage().PixelColour(x, y); }

bool Dark(const Rgb& c) { return c.red < 64 && c.green < 64 && c.blue < 64; }
bool Light(const Rgb& c) { return c.red > 128 && c.green > 128 && c.blue > 128; }

void MakeForm(FormsLibrary& f) { rarido::FormCommand(f.lib, rarido::FormAction::New, kForm); }
void ShowForm(FormsLibrary& f) { rarido::FormCommand(f.lib, rarido::FormAction::Set, "MAIN"); }

TEST(ColoursWhenMade, AFormMadeBeforeTheModeHasNoFaceOrFrame) {
  FormsLibrary f(false);
  MakeForm(f);
  rarido::SetGraphicsMode(f.lib, rarido::ScreenMode::Vesa640x480x256);
  ShowForm(f);
  EXPECT_FALSE(Dark(Shown(f, kTitleX, kTitleY)));
  EXPECT_TRUE(Dark(Shown(f, kFaceX, kFaceY)));
  EXPECT_TRUE(Dark(Shown(f, kFrameX, kFrameY)));
}

TEST(ColoursWhenMade, AFormMadeAgainAfterASwitchHasTheNewModesColours) {
  FormsLibrary f(false);
  rarido::SetGraphicsMode(f.lib, rarido::ScreenMode::Vesa640x480x256);
  MakeForm(f);
  ShowForm(f);
  EXPECT_TRUE(Light(Shown(f, kFaceX, kFaceY)));
  EXPECT_TRUE(Light(Shown(f, kFrameX, kFrameY)));

  rarido::SetGraphicsMode(f.lib, rarido::ScreenMode::Vesa640x480x64k);
  ShowForm(f);  // the colours of 101h, entries 7 and 15, are dim blues here
  EXPECT_FALSE(Dark(Shown(f, kTitleX, kTitleY)));
  EXPECT_TRUE(Dark(Shown(f, kFaceX, kFaceY)));
  EXPECT_FALSE(Light(Shown(f, kFrameX, kFrameY)));

  rarido::RemoveForm(f.lib, rarido::FindForm(f.lib, "MAIN"));
  MakeForm(f);
  ShowForm(f);
  EXPECT_TRUE(Light(Shown(f, kFaceX, kFaceY)));
  EXPECT_EQ(Shown(f, kFrameX, kFrameY), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace forms_tests
