// Runs the plug-in's pixel round trip and reports what came back.

#include <iostream>

extern "C" int PluginPixel(int colour);

int main() {
  const int read = PluginPixel(99);
  std::cout << "plug-in pixel: " << read << '\n';
  return read == 99 ? 0 : 1;
}
