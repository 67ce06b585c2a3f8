#pragma once
// The machines a picture fuzz target drives: one library in a mode of 8, one
// of 16 bits per pixel and one of 16 colours, all on one temporary drive
// folder that lives for the whole run. Each input is written to a file there
// and loaded on every machine.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Writes the bytes to the file name on the drive and calls LoadPicture with
// it on each machine, at a position chosen from the input's size.
void LoadPictureEverywhere(const std::string& fileName, const std::string& bytes);

// The same with LoadPaletteFile.
void LoadPaletteEverywhere(const std::string& fileName, const std::string& bytes);

inline std::string AsBytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzing
