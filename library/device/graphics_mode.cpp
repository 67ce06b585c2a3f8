// The device's part of a mode switch and the page procedures. Standard modes
// 8, 9 and 18 are the 16-colour VGA modes 0Eh, 10h and 12h; 19 is VGA mode
// 13h; any other number is a VESA mode set through 4F02h.

#include <cstdio>
#include <string>

#include "library/device/device.h"
#include "platform/text_screen.h"

namespace rarido {

namespace {

// This is the AX value after a VESA call that is supported and has succeeded: 4Fh in AL, 0 in AH.
constexpr uint16_t kVesaSuccess = 0x004F;
constexpr uint16_t kBiosTextMode = 0x03;

void CallVideoBios(Library& lib) { lib.machine.CallInterrupt(0x10, lib.regs); }

// The mode numbers passed here are below 80h, so AH is 0 (set mode) and bit 7 of AL stays clear,
// which makes the BIOS clear the screen memory.
void SetBiosMode(Library& lib, uint16_t biosMode) {
  lib.regs.ax = biosMode;
  CallVideoBios(lib);
}

// The platform's clear screen: the text screen in text mode, the viewport in
// the 16-colour modes; a BIOS mode switch clears the other modes' memory.
void ClearScreen(Library& lib) {
  platform::Video& video = lib.machine.video();
  if (video.IsTextMode()) {
    lib.machine.text().Clear();
    return;
  }
  const uint16_t current = video.Mode();
  if (current == 0x0E || current == 0x10 || current == 0x12) video.Primitives().Clear();
}

// A 16-bit value gives at most four digits, so the buffer has room to spare.
std::string UpperHex(uint16_t value) {
  char digits[8];
  std::snprintf(digits, sizeof(digits), "%X", static_cast<unsigned>(value));
  return digits;
}

// bitsPerPixel / 8 rounded to the nearest integer, halves to even, minus 1.
int16_t ExtraPixelBytes(int bitsPerPixel) {
  int quotient = bitsPerPixel / 8;
  const int remainder = bitsPerPixel % 8;
  // 15 bits give 1 remainder 7 and round up to 2, so the result is 1; 12 bits are a tie on an odd
  // quotient and also give 1; 4 bits are a tie on 0, stay there and give -1.
  if (remainder > 4 || (remainder == 4 && quotient % 2 == 1)) ++quotient;
  return static_cast<int16_t>(quotient - 1);
}

// Each BIOS call returns its status in AX, so AX is loaded afresh before the next one. The
// GraphicsState fields are filled only after the mode is set and its information block has been
// requested.
void SetVesaMode(Library& lib, int16_t mode) {
  platform::Machine& machine = lib.machine;
  GraphicsState& gs = lib.gs;

  lib.regs.ax = 0x4F00;
  lib.regs.es = platform::kProgramDataSegment;
  lib.regs.di = kVesaInfoOffset;
  CallVideoBios(lib);
  if (lib.regs.ax != kVesaSuccess) {
    const std::string message = "Keine VESA-Karte endeckt!";
    machine.text().Print(message);
    machine.EndProgram(message, 1);
  }

  ClearScreen(lib);
  SetBiosMode(lib, 0x12);

  lib.regs.ax = 0x4F02;
  lib.regs.bx = static_cast<uint16_t>(mode);
  CallVideoBios(lib);
  if (lib.regs.ax != kVesaSuccess) {
    // Text mode comes back before the message is printed, because the screen is already in
    // graphics mode 12h here.
    gs.mode = 0;
    SetBiosMode(lib, kBiosTextMode);
    machine.text().SetColour(12);
    const std::string message =
        "Grafik-Modus &H" + UpperHex(static_cast<uint16_t>(mode)) + " nicht verf\x81gbar!";
    machine.text().Print(message);
    machine.EndProgram(message, 1);
  }

  lib.regs.ax = 0x4F07;
  lib.regs.bx = 0;
  lib.regs.cx = 0;
  lib.regs.dx = 0;
  CallVideoBios(lib);

  lib.regs.ax = 0x4F01;
  lib.regs.cx = static_cast<uint16_t>(mode);
  lib.regs.es = platform::kProgramDataSegment;
  lib.regs.di = kModeInfoOffset;
  CallVideoBios(lib);

  const platform::Memory& memory = machine.memory();
  // Both readers take byte offsets into the block that function 4F01h was told to fill at ES:DI.
  auto infoWord = [&](uint16_t offset) {
    return static_cast<int16_t>(memory.Read16(platform::FarAddress{
        platform::kProgramDataSegment, static_cast<uint16_t>(kModeInfoOffset + offset)}));
  };
  auto infoByte = [&](uint16_t offset) {
    return static_cast<int16_t>(memory.Read8(platform::FarAddress{
        platform::kProgramDataSegment, static_cast<uint16_t>(kModeInfoOffset + offset)}));
  };
  gs.mode = mode;
  gs.graphicsOn = 1;
  gs.screenWidth = infoWord(18);
  gs.screenHeight = infoWord(20);
  gs.bitsPerPixel = infoByte(25);
  gs.pageCount = infoByte(29);
  gs.windowGranularity = infoWord(4);
  gs.extraPixelBytes = ExtraPixelBytes(gs.bitsPerPixel);
  gs.visualPage = 0;
  gs.activePage = 0;
  gs.activePageTop = 0;
  // A granularity of 0 KB cannot be divided by; it is taken as one 64 KB bank.
  gs.bankStep = gs.windowGranularity > 0 ? static_cast<int16_t>(64 / gs.windowGranularity) : 1;
  // Needs extraPixelBytes and screenWidth from above: 640 pixels of 16 bits give 2 * 640 = 1280.
  gs.bytesPerLine = static_cast<int16_t>((gs.extraPixelBytes + 1) * gs.screenWidth);
  // VideoCursor skips the bank switch when currentBank already matches, so this must agree with
  // the bank the new mode starts in.
  gs.currentBank = 0;
}

void SetMode19(Library& lib) {
  GraphicsState& gs = lib.gs;
  ClearScreen(lib);
  SetBiosMode(lib, 0x13);
  gs.mode = 19;
  gs.graphicsOn = 1;
  gs.screenWidth = 320;
  gs.screenHeight = 200;
  gs.bitsPerPixel = 8;
  gs.pageCount = 1;
  // The whole screen is 320 * 200 = 64000 bytes and fits one 64 KB window, so bank 0 covers every
  // pixel.
  gs.windowGranularity = 64;
  gs.extraPixelBytes = 0;
  gs.visualPage = 0;
  gs.activePage = 0;
  gs.activePageTop = 0;
  gs.bankStep = 1;
  gs.bytesPerLine = 320;
  gs.currentBank = 0;
}

void SetStandardMode(Library& lib, int16_t mode) {
  GraphicsState& gs = lib.gs;
  ClearScreen(lib);
  // Mode 8 is what remains after 18 and 9; EnterGraphicsMode passes no other number here.
  const uint16_t biosMode = mode == 18 ? 0x12 : mode == 9 ? 0x10 : 0x0E;
  SetBiosMode(lib, biosMode);
  gs.mode = mode;
  gs.graphicsOn = 1;
  gs.screenWidth = 640;
  gs.screenHeight = mode == 18 ? 480 : mode == 9 ? 350 : 200;
  gs.bitsPerPixel = 4;
  gs.visualPage = 0;
  gs.activePage = 0;
}

void ReadDacIntoPalette(Library& lib) {
  platform::Machine& machine = lib.machine;
  for (int i = 0; i < 256; ++i) {
    machine.Out(0x3C6, 0xFF);
    // Writing the read index restarts the component sequence, so the next three reads of 3C9h give
    // red, green and blue of entry i. Times 4 brings the DAC's 6-bit values to 8-bit scale: 63
    // becomes 252.
    machine.Out(0x3C7, static_cast<uint8_t>(i));
    for (int component = 0; component < 3; ++component) {
      lib.gs.palette[3 * i + component] = static_cast<uint8_t>(machine.In(0x3C9) * 4);
    }
  }
}

}  // namespace

// The mode is set first because the driver variant depends on the bitsPerPixel it stores, and the
// palette is read last so that it holds the new mode's colours.
void EnterGraphicsMode(Library& lib, int16_t mode) {
  ClearScreen(lib);
  if (mode == 19) {
    SetMode19(lib);
  } else if (mode == 18 || mode == 9 || mode == 8) {
    SetStandardMode(lib, mode);
  } else {
    SetVesaMode(lib, mode);
  }

  // The driver finds its settings through SS:BP, so BP has to hold the record's offset when it is
  // called.
  lib.regs.bp = kGraphicsStateOffset;

  // InstallDisplayDriver ends the program unless the marker holds the guard value; resetting it
  // afterwards makes a call from elsewhere fail that check.
  lib.driverInstallMarker = kDriverInstallGuard;
  InstallDisplayDriver(lib);
  lib.driverInstallMarker = 0;

  ReadDacIntoPalette(lib);
}

bool IsDriverMode(const Library& lib) { return IsDriverMode(lib.gs); }

void SetVisualPage(Library& lib, int16_t page) {
  GraphicsState& gs = lib.gs;
  if (gs.graphicsOn == 0) return;
  gs.visualPage = page;
  lib.regs.ax = 0x4F07;
  lib.regs.bx = 0;
  lib.regs.cx = 0;
  lib.regs.dx = static_cast<uint16_t>(page * gs.screenHeight);
  CallVideoBios(lib);
}

void SetActivePage(Library& lib, int16_t page) {
  lib.gs.activePageTop = static_cast<int16_t>(page * lib.gs.screenHeight);
  lib.gs.activePage = page;
}

}  // namespace rarido
