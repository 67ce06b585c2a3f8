// The shell's entry and its desktop loop: the window "Welcome to Tarn 2.0!",
// the software mouse cursor following the mouse, F5, F6 and F7 switching the
// theme, dragging by the title strip, Escape ending the program.

#include <string_view>

#include "library/mouse/mouse.h"
#include "shell/hidden_cursor.h"
#include "shell/shell.h"

namespace tarn {

namespace {

// Key strings: one byte for an ordinary key, 0 and the scan code for an
// extended one.
constexpr std::string_view kEscape("\x1b", 1);
constexpr std::string_view kF5("\0\x3f", 2);
constexpr std::string_view kF6("\0\x40", 2);
constexpr std::string_view kF7("\0\x41", 2);

constexpr int16_t kOutlineColour = 15;

}  // namespace

void Shell::ShellMain() {
  BootSequence();
  RunDesktop();
}

void Shell::RunDesktop() {
  window = {50, 50, 400, 200, "Welcome to Tarn 2.0!"};
  RedrawShellWindow();
  for (;;) {
    rarido::MouseCommand(lib, "CTRL", MouseButtons, MouseX, MouseY);
    const std::string key = machine.ReadKeyNoWait();
    if (key == kEscape) machine.EndProgram("", 0);
    if (key == kF5) {
      settings.theme = "macos";
      RedrawShellWindow();
    }
    if (key == kF6) {
      settings.theme = "beos";
      RedrawShellWindow();
    }
    if (key == kF7) {
      settings.theme = "redmond";
      RedrawShellWindow();
    }
    DragShellWindow();
  }
}

void Shell::RedrawShellWindow() {
  HiddenCursor hidden(lib);
  ThemedWindowFrame(window.x1, window.y1, window.x2, window.y2, window.title, 1);
}

void Shell::DragShellWindow() {
  if (MouseButtons == 1 && drag.dragging == 0 && window.x1 < MouseX && MouseX < window.x2 &&
      window.y1 < MouseY && MouseY < window.y1 + 18) {
    drag.dragging = 1;
    drag.left = static_cast<int16_t>(MouseX - window.x1);
    drag.top = static_cast<int16_t>(MouseY - window.y1);
    drag.right = static_cast<int16_t>(window.x2 - MouseX);
    drag.bottom = static_cast<int16_t>(window.y2 - MouseY);
    HiddenCursor hidden(lib);
    DrawDragOutline(1);
  }
  if (drag.dragging == 1) {
    // The outline moves only when the pointer did.
    if (MouseX != drag.lastX || MouseY != drag.lastY) {
      HiddenCursor hidden(lib);
      DrawDragOutline(0);
      window.x1 = static_cast<int16_t>(MouseX - drag.left);
      window.y1 = static_cast<int16_t>(MouseY - drag.top);
      window.x2 = static_cast<int16_t>(MouseX + drag.right);
      window.y2 = static_cast<int16_t>(MouseY + drag.bottom);
      DrawDragOutline(1);
    }
    drag.lastX = MouseX;
    drag.lastY = MouseY;
  }
  if (MouseButtons == 0 && drag.dragging == 1) {
    drag.dragging = 0;
    int16_t buttons = 0, x = 0, y = 0;
    rarido::MouseCommand(lib, "OFF", buttons, x, y);
    RedrawShellWindow();
    rarido::MouseCommand(lib, "ON", buttons, x, y);
  }
}

void Shell::DrawDragOutline(int16_t show) {
  if (show == 1) {
    Fill(window.x1, window.y1, window.x2 + 1, window.y2 + 1, settings.bgcolour);
    Box(window.x1, window.y1, window.x2, window.y2, kOutlineColour);
  } else if (show == 0) {
    Box(window.x1, window.y1, window.x2, window.y2, settings.bgcolour);
  }
}

}  // namespace tarn
