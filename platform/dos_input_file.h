#pragma once
// Sequential input over the bytes of a file, with the field rules described
// at DosInputFile. Private to the platform; DosDrive::OpenInput hands it out.

#include <memory>
#include <string>

#include "platform/dos_files.h"

namespace platform {

std::unique_ptr<DosInputFile> MakeDosInputFile(std::string bytes);

}  // namespace platform
