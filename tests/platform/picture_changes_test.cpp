// The video side's one answer to "did the picture change": every change the
// monitor would show raises the picture's version once, and what leaves the
// picture as it was raises it not at all.

#include "platform/picture_changes.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/machine.h"
#include "platform/registers.h"
#include "platform/video.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

// Runs a table of changes to video memory, ports and modes, each on its own machine, and compares
// the picture's version before and after. The helpers reach the card as a program would, through
// INT 10h and the DAC ports. Each case sets its mode, prepares the screen, takes the first
// version, makes its change and looks again. The order matters: whatever is done before the first
// look belongs to the baseline and is not counted.
void SetMode(Machine& machine, uint16_t mode) {
  RegisterBlock regs;
  if (mode >= 0x100) {
    regs.ax = 0x4F02;
    regs.bx = mode;
  } else {
    regs.ax = mode;
  }
  machine.CallInterrupt(0x10, regs);
}

void SetDisplayStart(Machine& machine, uint16_t line) {
  RegisterBlock regs;
  regs.ax = 0x4F07;
  regs.dx = line;
  machine.CallInterrupt(0x10, regs);
}

// The index goes to 0x3C8 first, then the colour to 0x3C9 as red, green, blue; the DAC tells the
// three writes apart by their order alone.
void SetDac(Machine& machine, uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  machine.Out(0x3C8, index);
  machine.Out(0x3C9, red);
  machine.Out(0x3C9, green);
  machine.Out(0x3C9, blue);
}

constexpr uint32_t kWindow = 0xA0000;

TEST(PictureVersion, RisesOnceForEveryChangeOfThePictureAndForNothingElse) {
  const struct {
    const char* name;
    uint16_t mode;
    std::function<void(Machine&)> change;
    bool changed;
    // Runs after the mode is set, for cases whose change shows only over pixels that are not
    // blank. With 0x1F stored, the mask 0x0F gives 0x0F, a different pixel; over 0 it gives 0
    // again.
    std::function<void(Machine&)> prepare = [](Machine&) {};  // before the first look
  } cases[] = {
      {"nothing", 0x13, [](Machine&) {}, false},
      {"a pixel of mode 13h", 0x13, [](Machine& m) { m.memory().Write8(kWindow + 320 * 200 - 1, 7); }, true},
      {"the same value stored again", 0x13, [](Machine& m) { m.memory().Write8(kWindow + 5, 0); }, false},
      {"a byte past the page", 0x13, [](Machine& m) { m.memory().Write8(kWindow + 320 * 200, 7); }, false},
      {"the last pixel of 640 x 480 x 256", 0x101,
       [](Machine& m) {
         // The window's fifth 64 KB bank holds the page's last pixel.
         RegisterBlock regs;
         regs.ax = 0x4F05;
         regs.dx = 4;
         m.CallInterrupt(0x10, regs);
         // The last pixel's offset is 640 * 480 - 1 = 307199, which is 4 * 65536 + 45055: bank 4,
         // byte 45055 of the window.
         m.memory().Write8(kWindow + (640 * 480 - 1) % 0x10000, 9);
       },
       true},
      {"a pixel of 16 bits", 0x111, [](Machine& m) { m.memory().Write8(kWindow + 1, 0x80); }, true},
      {"a pixel of the planar mode 12h", 0x12,
       [](Machine& m) { m.memory().Write8(kWindow + 80 * 479, 0x01); }, true},
      {"a text cell", 0x03, [](Machine& m) { m.memory().Write8(0xB8000 + 3999, 0x1F); }, true},
      // The text cells are no part of a graphics mode's picture.
      {"a text cell in a graphics mode", 0x13, [](Machine& m) { m.memory().Write8(0xB8000, 'A'); }, false},
      {"a DAC entry", 0x13, [](Machine& m) { SetDac(m, 255, 1, 2, 3); }, true},
      {"a DAC entry set to what it holds", 0x13, [](Machine& m) { SetDac(m, 0, 0, 0, 0); }, false},
      // Every pixel is 0, which the mask leaves as it is.
      {"the pixel mask over pixels it keeps", 0x13, [](Machine& m) { m.Out(0x3C6, 0x0F); }, false},
      {"the pixel mask over a pixel it changes", 0x13, [](Machine& m) { m.Out(0x3C6, 0x0F); }, true,
       [](Machine& m) { m.memory().Write8(kWindow, 0x1F); }},
      {"the display start", 0x101, [](Machine& m) { SetDisplayStart(m, 1); }, true,
       [](Machine& m) { m.memory().Write8(kWindow, 9); }},
      {"the display start over blank lines", 0x101, [](Machine& m) { SetDisplayStart(m, 1); }, false},
      {"a mode change", 0x13, [](Machine& m) { SetMode(m, 0x12); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestMachine test;
    Machine& machine = *test.machine;
    SetMode(machine, c.mode);
    c.prepare(machine);
    Video& video = machine.video();
    const uint64_t first = video.PictureVersion();
    // Looking must not itself raise the version, or the counts below would include the looks.
    EXPECT_EQ(video.PictureVersion(), first) << "a second look with nothing in between";
    c.change(machine);
    EXPECT_EQ(video.PictureVersion(), first + (c.changed ? 1 : 0));
    EXPECT_EQ(video.PictureVersion(), first + (c.changed ? 1 : 0)) << "the change is counted once";
    // A right count could still go with a stale picture, so the kept one is compared with a page
    // rendered afresh, also where nothing changed.
    EXPECT_TRUE(SamePicture(video.Picture(), video.RenderVisiblePage())) << "the picture is the page's";
  }
}

}  // namespace
}  // namespace rarido::platform
