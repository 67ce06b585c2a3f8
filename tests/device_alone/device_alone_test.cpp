// The device library linked on the platform alone: the device's part of a
// mode switch sets the screen and draws, and leaves the font, the cursor and
// the clip window to the mode set-up above it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "library/device/device.h"
#include "tests/device/device_fixture.h"

namespace {

struct AloneCase {
  int16_t mode;
  uint16_t biosMode;
  int16_t width, height, bitsPerPixel;
};

void PrintTo(const AloneCase& c, std::ostream* out) { *out << "mode " << c.mode; }

class DeviceAlone : public testing::TestWithParam<AloneCase> {};

TEST_P(DeviceAlone, EntersTheModeAndDraws) {
  const AloneCase& c = GetParam();
  device_test::DeviceMachine m;
  rarido::EnterGraphicsMode(m.lib, c.mode);
  EXPECT_EQ(m.video().Mode(), c.biosMode);
  EXPECT_EQ(m.lib.gs.screenWidth, c.width);
  EXPECT_EQ(m.lib.gs.screenHeight, c.height);
  EXPECT_EQ(m.lib.gs.bitsPerPixel, c.bitsPerPixel);
  EXPECT_EQ(m.lib.regs.bp, rarido::kGraphicsStateOffset);

  rarido::PutPixel(m.lib, 7, 5, 9);
  int16_t colour = 0;
  rarido::GetPixel(m.lib, 7, 5, colour);
  EXPECT_EQ(colour, 9);

  // The font, the cursor and the clip window are the mode set-up's.
  EXPECT_EQ(m.lib.gs.glyphHeight, 0);
  EXPECT_EQ(m.lib.cursorWidth, 0);
  EXPECT_EQ(m.lib.gs.clipRight, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DeviceAlone,
                         testing::Values(AloneCase{18, 0x12, 640, 480, 4}, AloneCase{19, 0x13, 320, 200, 8},
                                         AloneCase{0x101, 0x101, 640, 480, 8},
                                         AloneCase{0x111, 0x111, 640, 480, 16}),
                         [](const testing::TestParamInfo<AloneCase>& info) {
                           return "mode" + std::to_string(info.param.mode);
                         });

}  // namespace
