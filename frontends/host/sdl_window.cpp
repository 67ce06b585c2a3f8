#include "frontends/host/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/host/host_keys.h"
#include "frontends/host/sdl_library.h"
#include "platform/frame.h"
#include "platform/program_end.h"

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

constexpr int kLargestDefaultScale = 4;

// The name by which the window hands a key to the shared key table: SDL's
// own name, which is the program's for all keys but Enter.
std::string HostKeyName(SDL_Keycode key) {
  if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return "Enter";
  return SDL_GetKeyName(key);
}

std::optional<platform::MouseButton> Button(uint8_t sdlButton) {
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

std::string Size(int width, int height) { return std::to_string(width) + " × " + std::to_string(height); }

// Why SDL gave no real window, in the user's terms.
std::string NoWindowReason(const char* sdlError) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    return std::string("SDL_VIDEODRIVER=") + driver + " shows nothing";
  if (x11 && *x11) return std::string("no X server answers at DISPLAY=") + x11;
  if (wayland && *wayland) return std::string("no Wayland server answers at WAYLAND_DISPLAY=") + wayland;
  if (sdlError && *sdlError) return std::string("DISPLAY is not set; ") + sdlError;
  return "DISPLAY is not set";
}

// X11 turns the UTF-8 window title into the locale's text, so it needs a
// UTF-8 character type; the program's own text does not depend on it.
void UseUtf8Locale() {
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
}

}  // namespace

ShownScale FittedScale(int width, int height, int areaWidth, int areaHeight) {
  ShownScale shown;
  if (width <= 0 || height <= 0) return shown;
  const int whole = std::min(areaWidth / width, areaHeight / height);
  if (whole >= 1) {
    shown.scale = whole;
  } else {
    shown.scale = std::max(
        0.0, std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height));
    shown.shrunk = true;
  }
  return shown;
}

ShownScale WindowScale(int width, int height, int areaWidth, int areaHeight, int wish) {
  ShownScale shown = FittedScale(width, height, areaWidth, areaHeight);
  if (shown.shrunk) return shown;
  if (wish > 0) {
    shown.capped = wish > shown.scale;
    shown.scale = std::min<double>(wish, shown.scale);
  } else {
    shown.scale = std::min<double>(kLargestDefaultScale, shown.scale);
  }
  return shown;
}

fs::path NextShotPath(const fs::path& folder) {
  int highest = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 10 || name.compare(0, 5, "tarn-") != 0 || name.compare(name.size() - 4, 4, ".png") != 0)
      continue;
    const std::string digits = name.substr(5, name.size() - 9);
    if (digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    highest = std::max(highest, std::stoi(digits));
  }
  char name[32];
  std::snprintf(name, sizeof name, "tarn-%04d.png", highest + 1);
  return folder / name;
}

std::string ModeTitle(const std::string& title, const platform::Video& video) {
  if (video.IsTextMode()) return title + " — text, 80 × 25";
  const long colours = 1L << video.BitsPerPixel();
  return title + " — " + Size(video.Width(), video.Height()) + ", " + std::to_string(colours) + " colours";
}

struct SdlWindow::Impl {
  platform::Machine& machine;
  WindowOptions options;
  bool initialised = false;  // SDL_Init succeeded
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  platform::Frame shown;        // the frame last presented
  std::vector<uint8_t> pixels;  // it in RGB24
  SDL_Rect target{};            // where it is drawn, in renderer pixels
  uint32_t frameIntervalMs = 16;
  bool dirty = false;                     // the window needs the shown frame drawn again
  bool swallowText = false;               // the text of a key the window kept
  std::optional<SessionSpeed> slowSpeed;  // the speed before Alt+F made it max

  // The picture size of the current mode (the 4:3 height with --aspect) and
  // its title.
  int modeWidth = 0;
  int modeHeight = 0;
  std::string title;
  // Sizes the window was given by the program; a resize to any other size is
  // the user's, after which mode changes leave the window's size alone.
  std::vector<std::pair<int, int>> ownSizes;
  bool userSized = false;
  bool fullscreen = false;
  bool managed = false;  // full screen through the window manager
  SDL_Rect windowed{};   // position and size before full screen
  double reportedCap = 0;
  bool reportedShrink = false;

  Impl(platform::Machine& m, WindowOptions o) : machine(m), options(std::move(o)) {}

  void Open() {
    if (const std::string& error = OpenSdlLibrary(); !error.empty()) throw WindowUnavailable(error);
    UseUtf8Locale();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowUnavailable(NoWindowReason(SDL_GetError()));
    initialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
      throw WindowUnavailable(NoWindowReason(nullptr));
    window = SDL_CreateWindow("Tarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 400,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) throw WindowUnavailable(SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) throw WindowUnavailable(std::string("cannot draw in it: ") + SDL_GetError());
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
      frameIntervalMs = static_cast<uint32_t>(1000 / mode.refresh_rate);
    }
    FollowMode(machine.video().Picture());
    SDL_ShowWindow(window);
    // The shell draws its own pointer.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    PresentFrame(machine.video().Picture());
  }

  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (initialised) SDL_Quit();
  }

  int ShownHeight(const platform::Frame& frame) const {
    const bool widened =
        (frame.width == 320 && frame.height == 200) || (frame.width == 640 && frame.height == 400);
    return options.aspect && widened ? frame.height * 6 / 5 : frame.height;
  }

  // Where the inside of the window may go: the display's usable bounds less
  // the frame a window manager puts round the window (none without one).
  SDL_Rect UsableArea() const {
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) display = 0;
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0 || area.h <= 0)
      SDL_GetDisplayBounds(display, &area);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
      area.x += left;
      area.y += top;
      area.w = std::max(1, area.w - left - right);
      area.h = std::max(1, area.h - top - bottom);
    }
    return area;
  }

  // A new mode gives a new title and, unless the user sized the window or it
  // is in full screen, a new window size.
  void FollowMode(const platform::Frame& frame) {
    const std::string modeTitle = ModeTitle(options.title, machine.video());
    if (modeTitle != title) {
      title = modeTitle;
      SDL_SetWindowTitle(window, title.c_str());
    }
    const int height = ShownHeight(frame);
    if (frame.width == modeWidth && height == modeHeight) return;
    modeWidth = frame.width;
    modeHeight = height;
    if (!userSized && !fullscreen) SizeToMode();
  }

  // A new window opens centred on the display; later sizes keep its place as
  // far as the display allows.
  void SizeToMode() {
    const SDL_Rect area = UsableArea();
    const ShownScale scale = WindowScale(modeWidth, modeHeight, area.w, area.h, options.scale);
    Report(scale, area);
    const int width = std::max(1, static_cast<int>(std::lround(modeWidth * scale.scale)));
    const int height = std::max(1, static_cast<int>(std::lround(modeHeight * scale.scale)));
    ownSizes.emplace_back(width, height);
    SDL_SetWindowSize(window, width, height);
    int x = area.x + (area.w - width) / 2, y = area.y + (area.h - height) / 2;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) SDL_GetWindowPosition(window, &x, &y);
    x = std::max(area.x, std::min(x, area.x + area.w - width));
    y = std::max(area.y, std::min(y, area.y + area.h - height));
    SDL_SetWindowPosition(window, x, y);
    dirty = true;
  }

  void Report(const ShownScale& scale, const SDL_Rect& area) {
    if (scale.shrunk) {
      if (reportedShrink) return;
      reportedShrink = true;
      char factor[16];
      std::snprintf(factor, sizeof factor, "%.2f", scale.scale);
      std::cerr << "the screen " << Size(modeWidth, modeHeight) << " does not fit the display ("
                << Size(area.w, area.h) << ") even at scale 1: the window shows it at " << factor << '\n';
    } else if (scale.capped && scale.scale != reportedCap) {
      reportedCap = scale.scale;
      std::cerr << "--scale " << options.scale << " does not fit the display (" << Size(area.w, area.h)
                << "): the window uses scale " << scale.scale << '\n';
    }
  }

  bool OwnSize(int width, int height) const {
    return std::find(ownSizes.begin(), ownSizes.end(), std::make_pair(width, height)) != ownSizes.end();
  }

  // Full screen goes through the window manager when there is one (it draws
  // a frame round the window); without one nobody would act on the request,
  // so the window itself covers the display, without a border.
  void ToggleFullscreen() {
    if (!fullscreen) {
      SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
      SDL_GetWindowSize(window, &windowed.w, &windowed.h);
      SDL_Rect display{};
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display);
      ownSizes.emplace_back(display.w, display.h);
      int frameTop = 0;
      managed = SDL_GetWindowBordersSize(window, &frameTop, nullptr, nullptr, nullptr) == 0 && frameTop > 0;
      fullscreen = true;
      if (managed) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      } else {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
      }
    } else {
      fullscreen = false;
      if (managed) {
        SDL_SetWindowFullscreen(window, 0);
      } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
      }
      ownSizes.emplace_back(windowed.w, windowed.h);
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      SDL_SetWindowPosition(window, windowed.x, windowed.y);
      // The mode may have changed while in full screen.
      if (!userSized) SizeToMode();
    }
    dirty = true;
  }

  void Layout(const platform::Frame& frame) {
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const int height = ShownHeight(frame);
    const ShownScale fitted = FittedScale(frame.width, height, outputWidth, outputHeight);
    // Whole scales copy pixels; a picture shrunk to fit reads better blended.
    SDL_SetTextureScaleMode(texture, fitted.shrunk ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    target.w = std::max(1, static_cast<int>(std::lround(frame.width * fitted.scale)));
    target.h = std::max(1, static_cast<int>(std::lround(height * fitted.scale)));
    target.x = (outputWidth - target.w) / 2;
    target.y = (outputHeight - target.h) / 2;
  }

  void PresentFrame(const platform::Frame& frame) {
    FollowMode(frame);
    shown = frame;
    Draw();
  }

  void Draw() {
    dirty = false;
    platform::FrameToRgb(shown, 3, pixels);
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

  // A screenshot that cannot be written is reported; the run goes on. Gives
  // the file's name.
  std::string Screenshot() {
    const fs::path path = NextShotPath(options.shotsFolder);
    try {
      platform::WritePng(machine.video().RenderVisiblePage(), path);
      std::cerr << "screenshot " << fs::absolute(path).string() << '\n';
    } catch (const std::exception& error) {
      std::cerr << "cannot write the screenshot " << path.string() << ": " << error.what() << '\n';
    }
    return path.filename().string();
  }

  // The screen pixel under a window point (window coordinates).
  std::optional<std::pair<int, int>> ScreenPoint(int windowX, int windowY) const {
    if (target.w <= 0 || target.h <= 0 || textureWidth <= 0) return std::nullopt;
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return std::nullopt;
    const double outputX = windowX * static_cast<double>(outputWidth) / windowWidth;
    const double outputY = windowY * static_cast<double>(outputHeight) / windowHeight;
    return std::make_pair(static_cast<int>(std::floor((outputX - target.x) * textureWidth / target.w)),
                          static_cast<int>(std::floor((outputY - target.y) * textureHeight / target.h)));
  }

  void MovePointer(ScriptPlayer& input, int windowX, int windowY) {
    if (const auto point = ScreenPoint(windowX, windowY))
      input.AppendLive(MoveCommand(point->first, point->second));
  }

  // Alt+F: as fast as the host can, and back to the speed before.
  void ToggleFastForward(Session& session) {
    if (slowSpeed) {
      session.SetSpeed(*slowSpeed);
      slowSpeed.reset();
    } else if (!session.Speed().Max()) {
      slowSpeed = session.Speed();
      session.SetSpeed(kMaxSpeed);
    }
    std::cerr << "speed " << SessionSpeedName(session.Speed()) << '\n';
  }

  void HandleEvent(const SDL_Event& event, Session& session) {
    ScriptPlayer& input = session.Live();
    switch (event.type) {
      case SDL_QUIT:
        input.QuitNow();
      case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool alt = event.key.keysym.mod & KMOD_ALT;
        if (key == SDLK_F12) {
          if (!event.key.repeat) input.AppendLive(ShotCommand(""));
        } else if (key == SDLK_RETURN && alt) {
          if (!event.key.repeat) ToggleFullscreen();
        } else if (key == SDLK_f && alt) {
          swallowText = true;
          if (!event.key.repeat) ToggleFastForward(session);
        } else if (const auto bios = BiosKeyForHostKey(HostKeyName(key))) {
          input.AppendLive(KeyCommand(*bios));
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (std::exchange(swallowText, false)) break;
        input.AppendLiveText(event.text.text);
        break;
      case SDL_MOUSEMOTION:
        MovePointer(input, event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        MovePointer(input, event.button.x, event.button.y);
        if (const auto button = Button(event.button.button))
          input.AppendLive(ButtonCommand(event.type == SDL_MOUSEBUTTONDOWN, *button));
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_RESIZED && !fullscreen &&
            !OwnSize(event.window.data1, event.window.data2))
          userSized = true;
        dirty = true;
        break;
      default:
        break;
    }
  }

  void TakeInput(Session& session) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event, session);
    if (dirty && textureWidth > 0) Draw();
  }

  std::optional<std::pair<int, int>> PointerAtStart() {
    SDL_PumpEvents();
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0, width = 0, height = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    SDL_GetWindowSize(window, &width, &height);
    const int x = globalX - windowX, y = globalY - windowY;
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const auto point = ScreenPoint(x, y);
    if (!point || point->first < 0 || point->second < 0 || point->first >= shown.width ||
        point->second >= shown.height)
      return std::nullopt;
    return point;
  }

  // A wait ends at the next host event, which stays queued for the next
  // poll (a null event is only looked at).
  bool Wait(double ms) { return SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(ms))) != 0; }
};

SdlWindow::SdlWindow(platform::Machine& machine, WindowOptions options)
    : impl_(std::make_unique<Impl>(machine, std::move(options))) {
  impl_->Open();
}

SdlWindow::~SdlWindow() = default;

std::string SdlWindow::Screenshot() { return impl_->Screenshot(); }

std::optional<std::pair<int, int>> SdlWindow::PointerAtStart() { return impl_->PointerAtStart(); }

void SdlWindow::TakeInput(platform::PollKind, Session& session) { impl_->TakeInput(session); }

void SdlWindow::Present(const platform::Frame& picture) { impl_->PresentFrame(picture); }

double SdlWindow::FrameIntervalMs() const { return impl_->frameIntervalMs; }

bool SdlWindow::Wait(double ms) { return impl_->Wait(ms); }

}  // namespace rarido::host
