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

// Whether a process of this number runs (also one of another user).
bool ProcessAlive(long pid);

// Removes from the folder (not below it) the temporary files of
// WriteAtomically whose process is gone: what a kill left of a write there.
// Another running program's writes in progress stay.
void RemoveStrayTemporaries(const std::filesystem::path& folder);

}  // namespace rarido::platform
