// Fuzz target: text ZRP files (first byte 02h) through LoadPicture.

#include "fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::LoadPictureEverywhere("FUZZ.ZRP", "\x02" + fuzzing::AsBytes(data, size));
  return 0;
}
