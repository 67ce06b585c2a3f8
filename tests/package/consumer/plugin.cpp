// A shared plug-in with the library inside: it sets a mode, draws a pixel and
// reads it back.

#include <rarido/rarido.h>

#include <cstdint>

extern "C" int PluginPixel(int colour) {
  rarido::platform::Machine machine(rarido::platform::MachineSettings{});
  rarido::Library lib(machine);
  rarido::SetGraphicsMode(lib, 19);
  rarido::PutPixel(lib, 3, 4, static_cast<int16_t>(colour));
  int16_t read = 0;
  rarido::GetPixel(lib, 3, 4, read);
  return read;
}
