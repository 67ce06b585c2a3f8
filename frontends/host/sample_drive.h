#pragma once
// The sample drive: the build makes it; the executables run on a writable
// copy of it, so a run never changes the source or build tree.

#include <filesystem>

namespace frontends {

// The sample drive: the installed one, else the one the build made
// (TARN_SAMPLE_DRIVE in the environment overrides both).
std::filesystem::path SampleDrive();

// The writable copy ($XDG_DATA_HOME/tarn/drive, else ~/.local/share/tarn/drive):
// made from the sample drive when it is missing, or anew when fresh is set.
std::filesystem::path WritableDrive(bool fresh);

}  // namespace frontends
