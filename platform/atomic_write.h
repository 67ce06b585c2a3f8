#pragma once
// Host files written whole or not at all. The writer fills a temporary file
// beside the target ("NAME.tarn-PID.tmp"), which a rename then puts in the
// target's place: a reader, a crash or a kill sees the old file or the new
// one, never a part of it. A failed write removes the temporary file and
// leaves the target as it was.

#include <filesystem>
#include <functional>
#include <string_view>

namespace rarido::platform {

using HostFileWriter = std::function<void(const std::filesystem::path& temporary)>;

void WriteAtomically(const std::filesystem::path& target, const HostFileWriter& write);
// Writes the bytes as the whole file; throws std::runtime_error naming the
// target when they cannot be written.
void WriteAtomically(const std::filesystem::path& target, std::string_view bytes);

// Whether a file name is one WriteAtomically gives its temporary files.
bool IsAtomicWriteTemporary(std::string_view name);

}  // namespace rarido::platform
