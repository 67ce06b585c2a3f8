// Fuzz target: palette files through LoadPaletteFile.

#include "fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::LoadPaletteEverywhere("FUZZ.PAL", fuzzing::AsBytes(data, size));
  return 0;
}
