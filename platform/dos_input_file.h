#pragma once
// Sequential input over the bytes of a file, with the field rules described
// at DosInputFile. Private to the platform; DosDrive::OpenInput hands it out.
// The file is read through a buffer of bufferBytes, so a large file costs
// neither a read per byte nor its whole size in memory.

#include <cstddef>
#include <memory>

#include "platform/dos_files.h"

namespace rarido::platform {

inline constexpr size_t kInputBufferBytes = 64 * 1024;

std::unique_ptr<DosInputFile> MakeDosInputFile(std::unique_ptr<DosFile> file,
                                               size_t bufferBytes = kInputBufferBytes);

}  // namespace rarido::platform
