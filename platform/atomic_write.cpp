/*
 * The byte version passes a stream writer to the callback version, which alone handles the
 * temporary name, the rename and the cleanup; the name test takes that name apart with the same
 * two constants.
 */
#include "platform/atomic_write.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace rarido::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMark = ".tarn-";
constexpr std::string_view kEnding = ".tmp";

}  // namespace

void WriteAtomically(const fs::path& target, const HostFileWriter& write) {
  // The process number keeps two programs writing one target apart; one
  // program writes one file at a time.
  const fs::path temporary =
      fs::path(target).concat(std::string(kMark) + std::to_string(::getpid()) + std::string(kEnding));
  try {
    write(temporary);
    // The callback must have flushed everything before it returns, as the file is published here
    // as it stands.
    fs::rename(temporary, target);
  } catch (...) {
    // Taking an error code keeps a failed removal from throwing, so the caller gets the first
    // exception.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

void WriteAtomically(const fs::path& target, std::string_view bytes) {
  WriteAtomically(target, [&](const fs::path& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk shows in the check below, before the rename.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + target.string());
  });
}

bool IsAtomicWriteTemporary(std::string_view name) {
  if (name.size() <= kEnding.size() || !name.ends_with(kEnding)) return false;
  name.remove_suffix(kEnding.size());
  // The last mark counts: "a.tarn-1.tmp.tarn-22.tmp" yields the digits 22, while ".tarn-22.tmp"
  // has its mark at 0 and is refused.
  const size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view digits = name.substr(mark + kMark.size());
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace rarido::platform
