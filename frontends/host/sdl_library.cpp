/*
 * Loads SDL2 at run time and stands in for it at link time. One macro table, SDL_FUNCTIONS, is
 * expanded three times: into a struct of function pointers, into the lookups that fill it, and
 * into global functions with SDL's own names. A call to such a function goes through Sdl(), which
 * makes sure the one loading attempt has been made, and then jumps through the shared pointer
 * table. The pointers are set only if that attempt succeeded, so a caller needs an empty answer
 * from OpenSdlLibrary() before its first SDL call, as SdlWindow's Open() does before SDL_Init.
 */
#include "frontends/host/sdl_library.h"

#include <SDL.h>
#include <dlfcn.h>

namespace rarido::host {

namespace {

// The versioned name is the one the runtime package installs; the plain libSDL2.so usually comes
// only with the development files. Having no slash, it is searched for on the loader's usual
// paths.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Every SDL function the window calls: its result, name, parameters and the
// arguments that pass them on. One missing here shows as an undefined
// reference when the host is linked.
#define SDL_FUNCTIONS(X)                                                                                  \
  X(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),                    \
    (window, index, flags))                                                                               \
  X(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),  \
    (renderer, format, access, w, h))                                                                     \
  X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),         \
    (title, x, y, w, h, flags))                                                                           \
  X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))                                     \
  X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))                                         \
  X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                             \
  X(int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))      \
  X(const char*, SDL_GetCurrentVideoDriver, (void), ())                                                   \
  X(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))                  \
  X(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))            \
  X(const char*, SDL_GetError, (void), ())                                                                \
  X(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))                                                \
  X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))          \
  X(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))                                            \
  X(int, SDL_GetWindowBordersSize, (SDL_Window * window, int* top, int* left, int* bottom, int* right),   \
    (window, top, left, bottom, right))                                                                   \
  X(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))                                      \
  X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                                          \
  X(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))                   \
  X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))                       \
  X(int, SDL_Init, (Uint32 flags), (flags))                                                               \
  X(int, SDL_PollEvent, (SDL_Event * event), (event))                                                     \
  X(void, SDL_PumpEvents, (void), ())                                                                     \
  X(void, SDL_Quit, (void), ())                                                                           \
  X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))                                          \
  X(int, SDL_RenderCopy,                                                                                  \
    (SDL_Renderer * renderer, SDL_Texture * texture, const SDL_Rect* source, const SDL_Rect* target),     \
    (renderer, texture, source, target))                                                                  \
  X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))                                       \
  X(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),           \
    (renderer, r, g, b, a))                                                                               \
  X(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode)) \
  X(void, SDL_SetWindowBordered, (SDL_Window * window, SDL_bool bordered), (window, bordered))            \
  X(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))                   \
  X(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))                     \
  X(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))                         \
  X(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))                  \
  X(int, SDL_ShowCursor, (int toggle), (toggle))                                                          \
  X(void, SDL_ShowWindow, (SDL_Window * window), (window))                                                \
  X(void, SDL_StartTextInput, (void), ())                                                                 \
  X(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch), \
    (texture, rect, pixels, pitch))                                                                       \
  X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))

// The library's own functions, all set once it is open.
struct SdlFunctions {
// The type comes from the declaration in SDL.h, and the :: is needed because the member has the
// same name as the function. SDL_Quit, for example, becomes a void (*)() member called SDL_Quit.
#define SDL_POINTER(result, name, parameters, arguments) decltype(&::name) name = nullptr;
  SDL_FUNCTIONS(SDL_POINTER)
#undef SDL_POINTER
};

// Null pointers until Open() succeeds. The initialiser is constant, so the table is ready even for
// an SDL call made while other globals are still being constructed.
SdlFunctions functions;

std::string Open() {
  // RTLD_NOW resolves the library's symbols here, so an unresolved one is reported as an error
  // instead of ending the program at a later call. RTLD_LOCAL keeps SDL's names out of the global
  // scope, where the forwarders below have the same ones. The handle must stay open, since the
  // stored pointers lead into the library.
  void* handle = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::string("cannot load SDL2: ") + dlerror();
  // Filled apart from the shared table, so a lookup that fails halfway leaves functions wholly
  // null, not partly set.
  SdlFunctions found;
// Looking up through the handle finds the library's function and not the forwarder of the same
// name, which would call itself without end. A missing SDL_Init would return "libSDL2-2.0.so.0 has
// no SDL_Init: SDL2 is too old".
#define SDL_FIND(result, name, parameters, arguments)                        \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, #name)); \
  if (!found.name) return std::string(kSdlLibrary) + " has no " #name ": SDL2 is too old";
  SDL_FUNCTIONS(SDL_FIND)
#undef SDL_FIND
  functions = found;
  return "";
}

// The opened library's functions. A program that calls SDL itself may reach
// these definitions before any window, so the first call opens SDL2 too.
const SdlFunctions& Sdl() {
  OpenSdlLibrary();
  return functions;
}

}  // namespace

const std::string& OpenSdlLibrary() {
  // A local static is initialised once, even with several threads calling, so a failure is kept as
  // well and loading is not tried again.
  static const std::string error = Open();
  return error;
}

}  // namespace rarido::host

// The window's SDL calls, passed on to the opened library.
extern "C" {
// The signature must agree with SDL.h, or the compiler reports a conflicting declaration.
// Returning the call also works for the void functions, as C++ allows returning a void expression.
#define SDL_FORWARD(result, name, parameters, arguments) \
  result name parameters { return rarido::host::Sdl().name arguments; }
SDL_FUNCTIONS(SDL_FORWARD)
#undef SDL_FORWARD
}
