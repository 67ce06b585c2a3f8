#pragma once
// The drive as a program on the library sees it: list a folder, read, write,
// delete and rename files. Paths are DOS paths on drive C: (backslash or
// slash, an optional "C:", relative to the current directory), matched in
// any letter case against the names the files have, which are kept as they
// are; ".." above the root, absolute host paths and links that lead out of
// the drive are refused. No call throws: each gives a DriveResult.

#include <cstdint>
#include <string>
#include <vector>

#include "rarido/library.h"

namespace rarido {

/// An entry of a drive folder.
struct DriveEntry {
  std::string name;     ///< as it is on the drive, in its own letter case
  bool folder = false;  ///< a folder, else a file
  int64_t size = 0;     ///< the bytes of a file; 0 for a folder
};

/// What a drive call did: ok, or the DOS error's message.
struct DriveResult {
  bool ok = true;
  /// "File not found", "Path not found", "Bad file name", "File already
  /// exists", "Permission denied", "Disk full"; empty when ok.
  std::string message;
  explicit operator bool() const { return ok; }
};

/// The entries of a folder ("" or "." the current one), sorted by name,
/// without "." and ".."; names the shell cannot show (with a backslash or a
/// character DOS refuses in names) are left out. "Path not found" when there
/// is no such folder.
DriveResult ListFolder(Library& lib, const std::string& folder, std::vector<DriveEntry>& entries);

/// The bytes of a file; "File not found" when there is none.
DriveResult ReadDriveFile(Library& lib, const std::string& name, std::string& bytes);

/// Writes a file anew with the bytes. The old file stays whole until the new
/// one is complete; "Path not found" when its folder is missing, "Disk full"
/// past the drive's capacity.
DriveResult WriteDriveFile(Library& lib, const std::string& name, const std::string& bytes);

/// Deletes a file; "File not found" when there is none.
DriveResult DeleteDriveFile(Library& lib, const std::string& name);

/// Renames or moves a file; "File not found", "File already exists".
DriveResult RenameDriveFile(Library& lib, const std::string& from, const std::string& to);

/// True when a file or folder of the name is there.
bool DriveFileExists(Library& lib, const std::string& name);

}  // namespace rarido
