/*
 * Replaces a host file by filling a temporary sibling and renaming it over the target, and sweeps
 * up siblings whose process has ended. The overload that takes bytes only supplies a writer; the
 * callback overload does the naming, renaming and cleanup. TemporaryProcess reads the process
 * number back out of such a name, so the name built for a write and the parser must change
 * together.
 */
#include "platform/atomic_write.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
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
    // The rename stays inside the try, so a failed rename also removes the temporary file before
    // the exception goes on.
    write(temporary);
    fs::rename(temporary, target);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

void WriteAtomically(const fs::path& target, std::string_view bytes) {
  WriteAtomically(target, [&](const fs::path& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream's buffer, so a full disk may show only here; testing afterwards
    // stops a short file from being renamed.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + target.string());
  });
}

namespace {

// The process a temporary file's name gives; nothing for another name.
std::optional<long> TemporaryProcess(std::string_view name) {
  if (name.size() <= kEnding.size() || !name.ends_with(kEnding)) return std::nullopt;
  name.remove_suffix(kEnding.size());
  // The last mark counts, as the target's own name may hold one: "a.tarn-1.tmp.tarn-42.tmp" gives
  // 42.
  const size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view digits = name.substr(mark + kMark.size());
  long pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // from_chars alone would accept a minus sign, hence the digit test.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return pid;
}

}  // namespace

bool IsAtomicWriteTemporary(std::string_view name) { return TemporaryProcess(name).has_value(); }

bool ProcessAlive(long pid) {
  // To kill, 0 and negative numbers mean process groups; larger values would not survive the cast
  // to pid_t.
  if (pid <= 0 || pid > INT32_MAX) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void RemoveStrayTemporaries(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::optional<long> pid = TemporaryProcess(it->path().filename().string());
    std::error_code ignored;
    // is_regular_file follows links, so links need their own test.
    if (pid && !ProcessAlive(*pid) && it->is_regular_file(ignored) && !it->is_symlink(ignored))
      fs::remove(it->path(), ignored);
  }
}

}  // namespace rarido::platform
