// Fuzz target: GIF files through LoadPicture.

#include "fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::LoadPictureEverywhere("FUZZ.GIF", fuzzing::AsBytes(data, size));
  return 0;
}
