/*
 * Lists, reads, writes, deletes and renames files on the library machine's DOS drive, reporting
 * failures as values. Those operations pass their drive calls to Try, which gives a default
 * DriveResult on completion, or false with the error's text after a DosError. The existence check
 * asks the drive directly and returns a plain bool.
 */
#include "library/files/drive_files.h"

#include <span>

#include "platform/dos_files.h"
#include "platform/program_end.h"

namespace rarido {

namespace {

// Runs a drive step and turns the DOS error it may end in into a result.
template <typename Step>
DriveResult Try(Step step) {
  try {
    step();
    return {};
  } catch (const platform::DosError& error) {
    return {false, error.what()};
  }
}

}  // namespace

DriveResult ListFolder(Library& lib, const std::string& folder, std::vector<DriveEntry>& entries) {
  return Try([&] {
    const std::vector<platform::DosEntry> listed =
        lib.machine.drive().ListEntries(folder.empty() ? "." : folder);
    // Cleared only once the listing has succeeded, so a DosError there leaves the caller's entries
    // untouched.
    entries.clear();
    for (const platform::DosEntry& entry : listed) {
      entries.push_back({entry.name, entry.isDirectory, entry.isDirectory ? 0 : entry.size});
    }
  });
}

DriveResult ReadDriveFile(Library& lib, const std::string& name, std::string& bytes) {
  return Try([&] {
    platform::DosDrive& drive = lib.machine.drive();
    // A folder's name ends in the same error as a missing file.
    if (drive.IsDirectory(name)) throw platform::DosError(platform::DosErrorCode::FileNotFound);
    std::unique_ptr<platform::DosFile> file = drive.OpenExisting(name);
    if (!file) throw platform::DosError(platform::DosErrorCode::FileNotFound);
    std::string read(static_cast<size_t>(file->Length()), '\0');
    const size_t got = file->ReadAt(0, std::span(reinterpret_cast<uint8_t*>(read.data()), read.size()));
    file->Close();
    // Drops the unfilled tail: with a length of 10 and 7 bytes read, 7 remain.
    read.resize(got);
    bytes = std::move(read);
  });
}

DriveResult WriteDriveFile(Library& lib, const std::string& name, const std::string& bytes) {
  return Try([&] {
    std::unique_ptr<platform::DosSaveFile> file =
        lib.machine.drive().BeginSave(name, platform::SaveStart::Empty);
    file->WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // Reached only when WriteAt has not thrown.
    file->Commit();
  });
}

DriveResult DeleteDriveFile(Library& lib, const std::string& name) {
  return Try([&] { lib.machine.drive().Delete(name); });
}

DriveResult RenameDriveFile(Library& lib, const std::string& from, const std::string& to) {
  return Try([&] { lib.machine.drive().Rename(from, to); });
}

bool DriveFileExists(Library& lib, const std::string& name) { return lib.machine.drive().Exists(name); }

}  // namespace rarido
