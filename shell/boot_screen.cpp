// The graphics phase of the boot: the VESA mode for the configured screen
// height, the shell palette, the boot window with its row of pictures and
// captions, the mouse cursor, and at last the desktop.

#include "library/device/device.h"
#include "library/images/images.h"
#include "library/mouse/mouse.h"
#include "shell/hidden_cursor.h"
#include "shell/shell.h"

namespace tarn {

namespace {

// The VESA 256-colour mode for a screen height; 0 when there is none.
int16_t ModeForHeight(int16_t height) {
  switch (height) {
    case 400:
      return 0x100;
    case 480:
      return 0x101;
    case 600:
      return 0x103;
    case 768:
      return 0x105;
    default:
      return 0;
  }
}

constexpr int16_t kBootWindowFill = 29;  // erases a caption

}  // namespace

void Shell::ShowCaption(const std::string& text, int16_t halfWidth, int16_t colour) {
  const double width = settings.screenresx;
  const double height = settings.screenresy;
  int16_t x = static_cast<int16_t>(Nearest(width / 2 - halfWidth));
  ShellDrawText(x, static_cast<int16_t>(Nearest(height / 2 + 70)), text, colour, 0);
}

void Shell::ShowBootScreen() {
  const double width = settings.screenresx;
  const double height = settings.screenresy;

  const int16_t mode = ModeForHeight(settings.screenresy);
  if (mode != 0) rarido::SetGraphicsMode(lib, mode);
  LoadShellPalette("system/palette.pal");
  ApplyShellPalette();
  Fill(0, 0, settings.screenresx, settings.screenresy, settings.bgcolour);

  // The boot window; "beos" has no untitled look of its own, so it borrows
  // the "macos" one for this window.
  const int cx = Nearest(width / 2 - 250);
  const bool borrowTheme = settings.theme == "beos";
  if (borrowTheme) settings.theme = "macos";
  ThemedWindowFrame(static_cast<int16_t>(cx - 3), static_cast<int16_t>(Nearest(height / 2 - 153)),
                    static_cast<int16_t>(Nearest(width / 2 + 252)),
                    static_cast<int16_t>(Nearest(height / 2 + 152)), "", 0);
  if (borrowTheme) settings.theme = "beos";

  const auto iconY = static_cast<int16_t>(Nearest(height / 2));
  // From "Initialising input" on the cursor is on; what is drawn after
  // hides it first.
  auto picture = [&](int x, int16_t y, const std::string& name) {
    HiddenCursor hidden(lib);
    rarido::LoadPicture(lib, static_cast<int16_t>(x), y, "system/gfx/" + name);
  };
  auto halfWidth = [&](const std::string& text) {
    return static_cast<int16_t>(Nearest(ShellTextWidth(text, 0) / 2.0));
  };
  auto caption = [&](const std::string& text, const std::string& measured, auto&& whileShown) {
    const int16_t hw = halfWidth(measured);
    {
      HiddenCursor hidden(lib);
      ShowCaption(text, hw, 0);
    }
    whileShown();
    HiddenCursor hidden(lib);
    ShowCaption(text, hw, kBootWindowFill);
  };
  auto wait = [&] { WaitTicks(19); };

  picture(cx, static_cast<int16_t>(Nearest(height / 2 - 150)), "boot.gif");
  picture(cx + 120, iconY, "config.gif");
  picture(cx + 156, iconY, "display.gif");
  caption("Loading display settings", "Loading display settings", wait);
  picture(cx + 192, iconY, "mouse.gif");
  caption("Initialising input", "Initialising input", [&] {
    int16_t buttons = 0, x = 0, y = 0;
    rarido::MouseCommand(lib, "ON", buttons, x, y);
  });
  picture(cx + 228, iconY, "access.gif");
  caption("Loading accessibility tools", "Loading accessibility tools", wait);
  picture(cx + 264, iconY, "apps.gif");
  caption("Loading startup applications", "Loading startup applications", wait);
  picture(cx + 300, iconY, "desktop.gif");
  caption("Restoring session", "Restoring session", wait);
  picture(cx + 336, iconY, "desktop.gif");
  // Measured one character longer than drawn, so the text sits a little
  // left of the centre.
  caption("Welcome to Tarn 2.0", "Welcome to Tarn 2.01", wait);
  WaitTicks(19);

  HiddenCursor hidden(lib);
  DrawDesktop();
}

}  // namespace tarn
