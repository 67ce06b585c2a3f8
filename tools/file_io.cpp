/*
 * Reads and writes whole files as raw bytes, without newline translation, and reports failures as
 * exceptions that name the path.
 */
#include "tools/file_io.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assets {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the single check below covers a failed open, write or flush.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace assets
