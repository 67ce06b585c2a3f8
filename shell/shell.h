#pragma once
// The desktop shell TARN204: the boot log, the display settings of gfx.ini,
// the program index, the internet test, the shell's proportional font and
// palette, the themed windows, the desktop with its menu bar, the boot screen
// and the desktop loop. A Shell is bound to one Library and draws only
// through it and the machine it sits on.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "library/library.h"
#include "platform/machine.h"

namespace tarn {

// The version text the desktop shows in its menu bar.
inline constexpr const char* kVersionText = "Tarn 0.04 - 26/08/05";

// The display settings read from system\ini\gfx.ini.
struct ShellSettings {
  int16_t bgcolour = 0;
  int16_t menucolour = 0;
  int16_t screenresx = 0;
  int16_t screenresy = 0;
  std::string theme;
};

// The shell's one window: its outer rectangle, inclusive, and its title.
struct ShellWindow {
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t x2 = 0;
  int16_t y2 = 0;
  std::string title;
};

// Window dragging: the flag, the pointer of the previous pass and the grab
// offsets from the pointer to the four sides, taken when a drag starts.
struct DragState {
  int16_t dragging = 0;
  int16_t lastX = 0;
  int16_t lastY = 0;
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
};

inline constexpr int kShellGlyphCount = 224;  // codes 32 to 255
inline constexpr int kShellGlyphMaxColumns = 16;
inline constexpr int kShellGlyphRows = 13;
// Entry g: word 0 the column count of glyph g, words 1 to n its columns.
using ShellFontTable = std::array<std::array<int16_t, kShellGlyphMaxColumns + 1>, kShellGlyphCount>;
// Packed colours red + 256 * green + 65536 * blue, in palette order.
using ShellPaletteTable = std::array<int32_t, 256>;

// TextStyle bits of the shell font.
inline constexpr int16_t kStyleItalic = 1;
inline constexpr int16_t kStyleBold = 2;

// The shell's access to the I/O ports. The default goes straight to the
// machine; tests put a recorder in between to see the port sequence.
class PortBus {
 public:
  virtual ~PortBus() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

class MachinePortBus : public PortBus {
 public:
  explicit MachinePortBus(rarido::platform::Machine& machine) : machine_(machine) {}
  uint8_t In(uint16_t port) override { return machine_.In(port); }
  void Out(uint16_t port, uint8_t value) override { machine_.Out(port, value); }

 private:
  rarido::platform::Machine& machine_;
};

class Shell {
 public:
  // ports: where the palette is written; the machine's own ports when null.
  explicit Shell(rarido::Library& lib, PortBus* ports = nullptr);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  rarido::Library& lib;
  rarido::platform::Machine& machine;

  ShellSettings settings;
  int16_t DosMode = 0;
  ShellFontTable fontTable{};
  ShellPaletteTable paletteTable{};
  ShellWindow window;
  DragState drag;
  int16_t MouseButtons = 0;
  int16_t MouseX = 0;
  int16_t MouseY = 0;
  // Told the address the boot's internet test read when no test document came.
  std::function<void(const std::string& url)> internetTestFailed;

  // Shell entry and desktop loop. ShellMain returns only by ending the
  // program; RunDesktop is its part after the boot: it opens the window and
  // runs the desktop loop until Escape.
  [[noreturn]] void ShellMain();
  [[noreturn]] void RunDesktop();
  void RedrawShellWindow();
  void DragShellWindow();
  void DrawDragOutline(int16_t show);

  // Boot sequence.
  void BootSequence();
  void WaitTicks(int16_t n);
  int16_t InternetTest();

  // Shell font and proportional text.
  void ShellDrawChar(int16_t& x, int16_t y, int16_t code, int16_t colour, int16_t style);
  void ShellDrawText(int16_t& x, int16_t y, const std::string& text, int16_t colour, int16_t style);
  int16_t ShellTextWidth(const std::string& text, int16_t style) const;
  void ShellDrawTextCentred(int16_t& x, int16_t y, const std::string& text, int16_t colour, int16_t style);
  // Fills fontTable from the bytes of a font file; false when the file is
  // not a valid font (a column count outside 0 to 16, or data missing).
  bool LoadShellFontTable(const std::string& fileBytes);

  // Shell palette.
  void LoadShellPalette(const std::string& fileName);
  void ApplyShellPalette();

  // Themed window frames, desktop, boot screen.
  void ThemedWindowFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& title,
                         int16_t titled);
  void DrawDesktop();
  void ShowBootScreen();

 private:
  // Drawing helpers that leave out what falls off the screen: lines and
  // pixels are not clipped by the driver, fills and boxes are.
  void Fill(int x1, int y1, int x2, int y2, int colour);
  void Box(int x1, int y1, int x2, int y2, int colour);
  void Line(int x1, int y1, int x2, int y2, int colour);
  void Pixel(int x, int y, int colour);
  bool OnScreen(int x, int y) const;

  // Steps of the text phase of the boot.
  void BootTextPhase();
  void ReadDisplaySettings();
  void LoadSystemFont();
  void BuildFileIndex();
  int16_t CountIndexEntries();
  [[noreturn]] void EndWithFontError();

  void DrawBeosFrame(int x1, int y1, int x2, int y2, const std::string& title, bool titled);
  void DrawMacosFrame(int x1, int y1, int x2, int y2, const std::string& title, bool titled);
  void DrawRedmondFrame(int x1, int y1, int x2, int y2, const std::string& title, bool titled);

  void ShowCaption(const std::string& text, int16_t halfWidth, int16_t colour);

  MachinePortBus machinePorts_;
  PortBus& ports_;
};

// nearest(v): to the nearest integer, a half to the even neighbour.
int Nearest(double value);
// The standard number format: a blank in the sign position (or the minus
// sign), the digits, and one trailing blank when asked for.
std::string StandardNumber(int value, bool trailingBlank);

}  // namespace tarn
