#pragma once
// The sample drive: the build makes it; the executables run on a writable
// copy of it that belongs to the user, so a run never changes the source or
// build tree and what the user changes on the drive stays.

#include <filesystem>
#include <ostream>
#include <string>

namespace rarido::host {

// The sample drive: the installed one, else the one the build made
// (TARN_SAMPLE_DRIVE in the environment overrides both).
std::filesystem::path SampleDrive();

// A fingerprint of a drive folder's files, their names and contents, that
// changes when any of them does.
std::string DriveFingerprint(const std::filesystem::path& drive);

// Where the writable copy is: $XDG_DATA_HOME/tarn/drive, else
// ~/.local/share/tarn/drive.
std::filesystem::path WritableDrivePath();

// The writable copy (WritableDrivePath()):
// made from the sample drive when it is missing, or anew when fresh is set,
// and otherwise kept as the user left it. Writes to notes where a new copy
// went, or that the sample drive changed since the copy was made.
std::filesystem::path WritableDrive(bool fresh, std::ostream& notes);

}  // namespace rarido::host
