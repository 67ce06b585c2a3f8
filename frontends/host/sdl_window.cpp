#include "frontends/host/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"

namespace frontends {

namespace {

// Host milliseconds without a key, pointer or window event after which the
// program counts as idle and its polls sleep.
constexpr uint32_t kIdleAfterMs = 200;
constexpr uint32_t kIdleSleepMs = 5;
// While idle the screen changes only by the program's timers (a blinking
// cursor, the boot's pauses), so a few frames a second show it.
constexpr uint32_t kIdleFrameIntervalMs = 100;

// The BIOS key of a host key that gives no text (text comes as SDL_TEXTINPUT).
std::optional<platform::Key> BiosKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return platform::KeyByName("Escape");
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return platform::KeyByName("Enter");
    case SDLK_TAB:
      return platform::KeyByName("Tab");
    case SDLK_BACKSPACE:
      return platform::KeyByName("Backspace");
    case SDLK_UP:
      return platform::KeyByName("Up");
    case SDLK_LEFT:
      return platform::KeyByName("Left");
    case SDLK_RIGHT:
      return platform::KeyByName("Right");
    case SDLK_DOWN:
      return platform::KeyByName("Down");
    case SDLK_F11:
      return platform::KeyByName("F11");
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return platform::KeyByName("F" + std::to_string(1 + key - SDLK_F1));
  return std::nullopt;
}

}  // namespace

struct SdlWindow::Impl {
  platform::Machine& machine;
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  platform::Frame shown;        // the frame last presented
  std::vector<uint8_t> pixels;  // it in RGB24
  SDL_Rect target{};
  uint32_t frameIntervalMs = 16;
  uint32_t lastPresent = 0;
  uint32_t lastActivity = 0;
  int shotNumber = 0;
  bool dirty = true;

  Impl(platform::Machine& m, WindowOptions o) : machine(m), options(std::move(o)) {}

  void Open() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    const platform::Frame frame = machine.video().RenderVisiblePage();
    const int scale = ScaleFor(frame.width);
    const double aspect = AspectFor(frame);
    window = SDL_CreateWindow("Tarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frame.width * scale,
                              static_cast<int>(frame.height * scale * aspect), SDL_WINDOW_RESIZABLE);
    if (!window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
      frameIntervalMs = static_cast<uint32_t>(1000 / mode.refresh_rate);
    }
    SDL_StartTextInput();
    lastActivity = SDL_GetTicks();
  }

  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  int ScaleFor(int width) const {
    if (options.scale > 0) return options.scale;
    return width <= 640 ? 2 : 1;
  }

  double AspectFor(const platform::Frame& frame) const {
    if (!options.aspect) return 1.0;
    if ((frame.width == 320 && frame.height == 200) || (frame.width == 640 && frame.height == 400))
      return 1.2;
    return 1.0;
  }

  void Layout(const platform::Frame& frame) {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetRendererOutputSize(renderer, &windowWidth, &windowHeight);
    const double aspect = AspectFor(frame);
    int scale = std::max(
        1, std::min(windowWidth / frame.width, static_cast<int>(windowHeight / (frame.height * aspect))));
    if (options.scale > 0) scale = std::min(scale, options.scale);
    target.w = frame.width * scale;
    target.h = static_cast<int>(frame.height * scale * aspect);
    target.x = (windowWidth - target.w) / 2;
    target.y = (windowHeight - target.h) / 2;
  }

  void PresentFrame() {
    platform::Frame frame = machine.video().RenderVisiblePage();
    lastPresent = SDL_GetTicks();
    const bool same = frame.width == shown.width && frame.height == shown.height &&
                      frame.paletted == shown.paletted && frame.indices == shown.indices &&
                      frame.rgb == shown.rgb && (!frame.paletted || frame.palette == shown.palette);
    if (same && !dirty) return;
    dirty = false;
    shown = std::move(frame);
    pixels.resize(static_cast<size_t>(shown.width) * shown.height * 3);
    if (shown.paletted) {
      for (size_t i = 0; i < shown.indices.size(); ++i) {
        const platform::Rgb colour = shown.palette[shown.indices[i]];
        pixels[i * 3] = colour.red;
        pixels[i * 3 + 1] = colour.green;
        pixels[i * 3 + 2] = colour.blue;
      }
    } else {
      pixels = shown.rgb;
    }
    if (!texture || shown.width != textureWidth || shown.height != textureHeight) {
      if (texture) SDL_DestroyTexture(texture);
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, shown.width,
                                  shown.height);
      textureWidth = shown.width;
      textureHeight = shown.height;
    }
    Layout(shown);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), shown.width * 3);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
  }

  void Screenshot() {
    char name[32];
    std::snprintf(name, sizeof name, "tarn-%04d.png", ++shotNumber);
    platform::WritePng(machine.video().RenderVisiblePage(), options.shotsFolder / name);
  }

  void MovePointer(int windowX, int windowY) {
    if (target.w <= 0 || target.h <= 0 || textureWidth <= 0) return;
    const int x = (windowX - target.x) * textureWidth / target.w;
    const int y = (windowY - target.y) * textureHeight / target.h;
    machine.mouse().MoveTo(x, y);
  }

  static std::optional<platform::MouseButton> Button(uint8_t sdlButton) {
    switch (sdlButton) {
      case SDL_BUTTON_LEFT:
        return platform::MouseButton::Left;
      case SDL_BUTTON_RIGHT:
        return platform::MouseButton::Right;
      case SDL_BUTTON_MIDDLE:
        return platform::MouseButton::Middle;
      default:
        return std::nullopt;
    }
  }

  void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        throw platform::ProgramEnd("", 0);
      case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_F12) {
          if (!event.key.repeat) Screenshot();
        } else if ((key == SDLK_RETURN) && (event.key.keysym.mod & KMOD_ALT)) {
          if (!event.key.repeat) {
            const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            dirty = true;
          }
        } else if (const auto bios = BiosKey(key)) {
          machine.keyboard().Push(*bios);
        }
        break;
      }
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c; ++c) {
          const auto byte = static_cast<unsigned char>(*c);
          if (byte >= 32 && byte < 127) machine.keyboard().Push(platform::KeyForCharacter(byte));
        }
        break;
      case SDL_MOUSEMOTION:
        MovePointer(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        MovePointer(event.button.x, event.button.y);
        if (const auto button = Button(event.button.button)) {
          if (event.type == SDL_MOUSEBUTTONDOWN) {
            machine.mouse().Press(*button);
          } else {
            machine.mouse().Release(*button);
          }
        }
        break;
      case SDL_WINDOWEVENT:
        dirty = true;
        break;
      default:
        return;
    }
    lastActivity = SDL_GetTicks();
  }

  void OnPoll(platform::PollKind kind) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    const uint32_t now = SDL_GetTicks();
    const bool idle = now - lastActivity > kIdleAfterMs;
    if (now - lastPresent >= (idle ? kIdleFrameIntervalMs : frameIntervalMs)) PresentFrame();
    // A retrace wait must see the bit change, so only input and clock polls
    // sleep.
    if (kind != platform::PollKind::Retrace && idle) SDL_Delay(kIdleSleepMs);
  }
};

SdlWindow::SdlWindow(platform::Machine& machine, WindowOptions options)
    : impl_(std::make_unique<Impl>(machine, std::move(options))) {
  impl_->Open();
}

SdlWindow::~SdlWindow() = default;

void SdlWindow::OnPoll(platform::PollKind kind) { impl_->OnPoll(kind); }

void SdlWindow::Present() { impl_->PresentFrame(); }

}  // namespace frontends
