#pragma once
// Whole-file reads and writes for the asset tools.

#include <filesystem>
#include <string>

namespace assets {

// Throws std::runtime_error naming the file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Writes the bytes, making missing folders; throws std::runtime_error naming
// the file when it cannot be written.
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace assets
