#pragma once
// DOS files on a drive rooted at a host folder.
//
// DOS paths use backslash or slash, any letter case, and an optional "C:".
// They are resolved against the drive's current directory; every component is
// matched case-insensitively against what exists (a new name is created as
// written). When several host names differ only in letter case, the exact
// spelling asked for wins; otherwise the first of them in byte order, for
// every operation alike (a listing shows that one only). Host names a DOS
// name cannot hold (control characters, \ * ? : < > | ") are not seen from
// the DOS side at all. Resolution never leaves the root: ".." above it, an absolute host
// path and a symbolic link that leads out are refused with "Path not found".
// Errors are thrown as DosError with the standard messages.
//
// The drive has a capacity, as a disk has: a write that would make the files
// on it hold more bytes fails with "Disk full" and writes nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_end.h"

namespace rarido::platform {

struct DriveSpace;

// A file opened for byte access at positions (the first byte is position 0).
class DosFile {
 public:
  virtual ~DosFile() = default;
  virtual int64_t Length() const = 0;
  // Reads up to out.size() bytes at position; returns how many were there.
  virtual size_t ReadAt(int64_t position, std::span<uint8_t> out) = 0;
  // A write that fails leaves the file no longer than it was.
  virtual void WriteAt(int64_t position, std::span<const uint8_t> in) = 0;
  virtual void Close() = 0;
};

// A file being saved anew: the writes go to a temporary file beside the
// target, and Commit puts it in the target's place with a rename, so the old
// file stays whole until the new one is complete. Closed or destroyed without
// Commit, the temporary file is removed and the target is left as it was.
class DosSaveFile : public DosFile {
 public:
  virtual void Commit() = 0;
};

// What a save starts from: nothing, or a copy of the old file's bytes (for
// writers that overwrite the start of an existing file and keep the rest).
enum class SaveStart { Empty, OldBytes };

// One entry of a folder. A folder is known by its device and inode, so that a
// walk of the tree can tell a folder it has already seen.
struct DosEntry {
  std::string name;  // as on the host
  bool isDirectory = false;
  bool isLink = false;  // a symbolic link (to a file or folder inside the drive)
  int64_t size = 0;     // of a file
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modified = 0;  // the last write, in nanoseconds since 1970
};

// A file opened for sequential input, with the field rules the system's
// configuration files rely on:
// - blanks in front of a field are skipped;
// - a text field ends at a comma or a carriage return; blanks inside or after
//   it belong to it; a line feed that does not follow a carriage return is
//   dropped inside a text field;
// - a number field ends at a blank, a comma or a carriage return (and at a
//   line feed); blanks after it are skipped up to a comma or carriage return
//   that ends it, so "3 " on its own line is one field;
// - a text field that starts with a double quote runs to the closing quote;
//   the rest up to the next comma or carriage return is dropped;
// - the line feed after a carriage return is consumed with it;
// - reading a field when the end of the file was already reached throws
//   "Input past end of file".
class DosInputFile {
 public:
  virtual ~DosInputFile() = default;
  virtual bool AtEnd() const = 0;
  virtual std::string ReadTextField() = 0;
  // The field's text as a number (a leading number is taken; text that is not
  // a number gives 0).
  virtual double ReadNumberField() = 0;
  // The rest of the line without its carriage return and line feed.
  virtual std::string ReadLine() = 0;
  virtual void Close() = 0;
};

// Whether a host file name can be seen from the DOS side.
bool IsDosVisibleName(std::string_view name);

// Whether a file name is one a save in progress gives its temporary file
// ("~SAVxxxx.TMP", or with the target's ending for a tool's save).
bool IsLeftoverSaveName(std::string_view name);

// Removes from the drive below root the temporary files that saves cut short
// (by a kill) left behind: only names of our own temporary patterns, and the
// scratch files (DosDrive::BeginScratchFile) whose process is gone. Only a
// run holding the drive's lock may do this, as no other save is then going on.
void RemoveLeftoverSaves(const std::filesystem::path& root);

// A folder met by DosDrive::WalkTree: its full DOS path ("C:\APPS\CALC")
// and its entries.
using FolderVisit = std::function<void(const std::string& path, const std::vector<DosEntry>& entries)>;
// A folder WalkTree could not read (its host path too long, no permission).
using UnreadableFolder = std::function<void(const std::string& path)>;

// The free space a drive gets when no capacity is given: its capacity is what
// it holds when it is first written and this much more.
inline constexpr uint64_t kDefaultFreeDriveBytes = 64ull << 20;

class DosDrive {
 public:
  // capacity: the bytes the files on the drive may hold at most.
  explicit DosDrive(std::filesystem::path root, std::optional<uint64_t> capacity = std::nullopt);

  const std::filesystem::path& Root() const { return root_; }
  // False when the host folder of the drive is missing or is not a folder.
  bool RootIsFolder() const;
  uint64_t Capacity() const;
  uint64_t UsedBytes() const;

  // Opens for byte access, reading and writing; a missing file is created
  // empty by the open.
  std::unique_ptr<DosFile> OpenBinary(const std::string& dosPath);
  // Opens an existing file for reading only, so a read-only file or drive can
  // be read; null when there is no such file (nothing is created). Writes to
  // it fail with "Permission denied".
  std::unique_ptr<DosFile> OpenExisting(const std::string& dosPath);
  // Opens for sequential input; "File not found" when missing.
  std::unique_ptr<DosInputFile> OpenInput(const std::string& dosPath);
  // Opens for writing text: Append false truncates, true appends.
  std::unique_ptr<DosFile> OpenOutput(const std::string& dosPath, bool append);
  // Starts saving a file anew (see DosSaveFile). Fails at once, with the
  // error an open for writing would give, when the target cannot be written.
  std::unique_ptr<DosSaveFile> BeginSave(const std::string& dosPath, SaveStart start);

  // A file a program makes for a while and removes again (the message box's
  // picture of the screen under it), under a name no file has: a record
  // beside it that the DOS side cannot see ("NAME:scratch-of-PID") says this
  // process made it, so that after a kill the next run that takes the lock
  // removes it, and never a file the program did not make. End removes the
  // file and its record.
  void BeginScratchFile(const std::string& dosPath);
  void EndScratchFile(const std::string& dosPath);

  bool Exists(const std::string& dosPath) const;
  bool IsDirectory(const std::string& dosPath) const;
  void Delete(const std::string& dosPath);  // "File not found"
  // Renames or moves a file; "File not found", "File already exists".
  void Rename(const std::string& from, const std::string& to);

  // The current directory as a DOS path from the root, such as "\" or
  // "\SYSTEM\INTERNET" (the names as they are on the host).
  std::string CurrentDirectory() const;
  void ChangeDirectory(const std::string& dosPath);  // "Path not found"

  // The host path a DOS path resolves to. With mustExist the file or folder
  // must be there ("File not found" / "Path not found"); otherwise only its
  // folder must exist.
  std::filesystem::path HostPath(const std::string& dosPath, bool mustExist) const;
  // The entries of a folder (DOS path), sorted by name, without "." and
  // "..". Links that lead out of the drive or nowhere are left out, as
  // nothing can be done with them.
  std::vector<DosEntry> ListEntries(const std::string& dosPath) const;
  // What an existing file or folder is (its name is the last component).
  DosEntry Describe(const std::string& dosPath) const;
  // Visits the folder a DOS path names and every folder below it, parents
  // before their folders and these in the listing's order. Each folder is
  // visited once and no link to a folder is entered, so links that lead back
  // up cannot make the walk go round; the work grows with the entries only,
  // however deep the tree.
  void WalkTree(const std::string& dosPath, const FolderVisit& visit,
                const UnreadableFolder& unreadable) const;

 private:
  struct Resolved;
  // Resolves a DOS path component by component; throws "Bad file name" and
  // "Path not found". The last component need not exist.
  Resolved Resolve(const std::string& dosPath) const;
  // The host name in the folder that matches name without regard to case:
  // the exact spelling, else the first match in byte order.
  std::optional<std::string> MatchName(const std::filesystem::path& folder, const std::string& name) const;
  static std::string LastComponent(const std::string& dosPath);
  // The full DOS path of a folder below the root ("C:\" for the root).
  static std::string FullDosPath(const std::filesystem::path& relative);

  std::filesystem::path root_;         // canonical
  std::filesystem::path current_;      // relative to root_
  std::shared_ptr<DriveSpace> space_;  // shared with the open files
};

}  // namespace rarido::platform
