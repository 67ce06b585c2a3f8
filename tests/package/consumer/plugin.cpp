// A shared plug-in with the library inside: it sets a mode, draws a pixel and
// reads it back.

#include <rarido/rarido.h>

#include <cstdint>

extern "C" int PluginPixel(int colour) {
  int16_t read = -1;
  rarido::Context context;
  context.Run([&](rarido::Library& lib) {
    rarido::SetGraphicsMode(lib, 19);
    rarido::PutPixel(lib, 3, 4, static_cast<int16_t>(colour));
    rarido::GetPixel(lib, 3, 4, read);
  });
  return read;
}
