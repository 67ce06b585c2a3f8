// The host's cheap look at the visible page: every change the renderer would
// show is seen, and a look with nothing changed in between sees none.

#include "frontends/host/page_watch.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/machine.h"
#include "platform/registers.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

using platform::Machine;

// Modes from 100h up go through the VESA call 4F02h with the mode in BX. A smaller number goes
// into AX as it is, which leaves AH at 0, the BIOS function that sets a mode: 13h gives AX=0013h,
// while 101h gives AX=4F02h and BX=0101h.
void SetMode(Machine& machine, uint16_t mode) {
  platform::RegisterBlock regs;
  if (mode >= 0x100) {
    regs.ax = 0x4F02;
    regs.bx = mode;
  } else {
    regs.ax = mode;
  }
  machine.CallInterrupt(0x10, regs);
}

// Uses VESA call 4F07h with the first scan line in DX; the other registers stay as RegisterBlock
// sets them up.
void SetDisplayStart(Machine& machine, uint16_t line) {
  platform::RegisterBlock regs;
  regs.ax = 0x4F07;
  regs.dx = line;
  machine.CallInterrupt(0x10, regs);
}

constexpr uint32_t kWindow = 0xA0000;

TEST(PageWatch, SeesEveryChangeThePictureIsMadeOfAndNoneElse) {
  const struct {
    const char* name;
    uint16_t mode;
    std::function<void(Machine&)> change;
    bool changed;
  } cases[] = {
      {"nothing", 0x13, [](Machine&) {}, false},
      {"a pixel of mode 13h", 0x13, [](Machine& m) { m.memory().Write8(kWindow + 319 * 200 - 1, 7); }, true},
      {"the same value stored again", 0x13, [](Machine& m) { m.memory().Write8(kWindow + 5, 0); }, false},
      {"a byte past the page", 0x13, [](Machine& m) { m.memory().Write8(kWindow + 320 * 200, 7); }, false},
      {"the last pixel of 640 x 480 x 256", 0x101,
       [](Machine& m) {
         // The window's fifth 64 KB bank holds the page's last pixel.
         platform::RegisterBlock regs;
         // The last pixel is byte 640 * 480 - 1 = 307199 of the page, which is 4 * 65536 + 45055:
         // bank 4, offset 45055 in the window.
         regs.ax = 0x4F05;
         regs.dx = 4;
         m.CallInterrupt(0x10, regs);
         m.memory().Write8(kWindow + (640 * 480 - 1) % 0x10000, 9);
       },
       true},
      {"a pixel of 16 bits", 0x111, [](Machine& m) { m.memory().Write8(kWindow + 1, 0x80); }, true},
      {"a pixel of the planar mode 12h", 0x12,
       [](Machine& m) { m.memory().Write8(kWindow + 80 * 479, 0x01); }, true},
      {"a text cell", 0x03, [](Machine& m) { m.memory().Write8(0xB8000 + 3999, 0x1F); }, true},
      {"a text cell in a graphics mode", 0x13, [](Machine& m) { m.memory().Write8(0xB8000, 'A'); }, true},
      {"a DAC entry", 0x13,
       [](Machine& m) {
         // Port 3C8h picks the entry to write, and the next three bytes at 3C9h are its red, green
         // and blue.
         m.Out(0x3C8, 255);
         m.Out(0x3C9, 1);
         m.Out(0x3C9, 2);
         m.Out(0x3C9, 3);
       },
       true},
      {"the pixel mask", 0x13, [](Machine& m) { m.Out(0x3C6, 0x0F); }, true},
      {"the display start", 0x101, [](Machine& m) { SetDisplayStart(m, 1); }, true},
      {"a mode change", 0x13, [](Machine& m) { SetMode(m, 0x12); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestMachine test;
    Machine& machine = *test.machine;
    SetMode(machine, c.mode);
    // The watch has nothing to compare with yet, so its first look must report a change. That look
    // has to be used up before the case's own change, or it would hide the result.
    PageWatch watch(machine);
    EXPECT_TRUE(watch.Changed()) << "the first look";
    EXPECT_FALSE(watch.Changed()) << "a second look with nothing in between";
    c.change(machine);
    // Each look becomes the base for the next one, so the look after it reports nothing, whether
    // or not this one saw a change.
    EXPECT_EQ(watch.Changed(), c.changed);
    EXPECT_FALSE(watch.Changed()) << "the change is seen once";
  }
}

}  // namespace
}  // namespace rarido::host
