#pragma once
// The video card and video BIOS of the machine: the VGA DAC and its ports
// (3C6h mask, 3C7h read index, 3C8h write index, 3C9h data, 3DAh input status
// with the vertical retrace at 70 Hz), the attribute-controller palette of the
// 16-colour modes, the BIOS modes 03h, 0Eh, 10h, 12h and 13h, a VESA BIOS
// (4F00h, 4F01h, 4F02h, 4F05h, 4F07h) over banked video memory seen through the
// 64 KB window at A000h, the BIOS character tables (INT 10h AX = 1130h), the
// 16-colour primitives and the renderer of the visible page.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/frame.h"
#include "platform/graphics16.h"
#include "platform/memory.h"

namespace rarido::platform {

class Clock;
struct RegisterBlock;

struct VideoSettings {
  uint32_t memoryKB = 4096;
  uint16_t granularityKB = 64;
  bool vesaPresent = true;
  std::vector<uint16_t> refusedModes;  // VESA modes the card will not set
  // Where the console fonts the BIOS character tables are made from are read.
  std::filesystem::path fontFolder = "/usr/share/consolefonts";
};

// What the 64 KB window at A000h shows: the video memory offset it starts at
// and its bytes (empty outside the linear modes, shorter than 64 KB where the
// video memory ends).
struct WindowView {
  uint32_t base = 0;
  std::span<uint8_t> bytes;
};

class Video : public VideoWindow {
 public:
  Video(Memory& memory, Clock& clock, VideoSettings settings);
  ~Video() override;

  const VideoSettings& Settings() const;

  // INT 10h.
  void HandleInt10(RegisterBlock& regs);
  // Ports 3C6h..3C9h and 3DAh; other ports read FFh and ignore writes.
  bool HandlesPort(uint16_t port) const;
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  // The mode last set: a BIOS mode number (03h, 0Eh, 10h, 12h, 13h) or a VESA
  // mode number (100h and above).
  uint16_t Mode() const;
  bool IsTextMode() const;
  int Width() const;         // pixels (text mode: 640)
  int Height() const;        // pixels (text mode: 400)
  int BitsPerPixel() const;  // 4, 8, 15, 16, 24 (text mode: 4)

  // DAC entry as 6-bit red, green, blue.
  Rgb DacEntry(int index) const;
  void SetDacEntry(int index, Rgb sixBit);
  uint8_t AttributePalette(int index) const;  // 0..15

  // The 16-colour primitives of modes 0Eh, 10h and 12h; in other modes they
  // draw nothing and Point gives -1.
  Graphics16& Primitives();

  // Teletype output in graphics modes: draws character ch of the 8 x 16 (or
  // 8 x 8 in mode 0Eh) BIOS font in the given colour at text cell (row,
  // column), over background 0, on page 0; in the direct-colour modes the
  // colour is one of the 16 standard colours. In text mode it writes the
  // cell with the colour as its attribute. Cells off the screen are ignored.
  void DrawCharacter(int row, int column, uint8_t ch, uint8_t colour);
  int TextRows() const;  // rows of teletype cells in the current mode

  // The whole video memory, for the renderer and tests.
  std::span<uint8_t> VideoMemory();
  // The window as the last bank or mode change left it; kept by the card so
  // that pixel code reaches it without a call.
  const WindowView& Window() const { return *window_; }
  uint32_t WindowBase() const { return window_->base; }  // video memory offset A000:0000 shows
  uint32_t DisplayStart() const;                         // video memory offset of the visible page

  // Renders the visible page of the current mode.
  Frame RenderVisiblePage() const;
  // How many times the picture of the visible page has changed, as far as
  // looks have seen: each call looks now. Hosts and scripts compare it
  // between polls instead of rendering the page.
  uint64_t PictureVersion();
  // The visible page's picture, looked at now and rendered only when it changed.
  const Frame& Picture();

  // VideoWindow.
  uint8_t ReadWindow(uint16_t offset) override;
  void WriteWindow(uint16_t offset, uint8_t value) override;
  std::span<uint8_t> WindowBytes() override;

  // Far addresses of the BIOS character tables in ROM.
  FarAddress Font8x8() const;
  FarAddress Font8x16() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  const WindowView* window_;  // inside state_
};

}  // namespace rarido::platform
