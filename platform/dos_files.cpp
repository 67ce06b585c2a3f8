// DOS files on a drive rooted at a host folder. A DOS path is resolved one
// component at a time against what the host folder holds, matching names
// without regard to case, so "SYSTEM\INI\GFX.INI" finds system/ini/gfx.ini.
// Every step is checked to stay inside the root, symbolic links included.
// Folders are read through their descriptor (readdir, fstatat), so listing
// costs the same however deep the folder is.

#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>

#include "platform/ascii_case.h"
#include "platform/atomic_write.h"
#include "platform/dos_input_file.h"

namespace rarido::platform {

namespace fs = std::filesystem;

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
  return less || (!greater && a < b);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Characters DOS does not allow in a file name (besides the separators).
bool IsBadNameCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127 || c == '<' || c == '>' || c == '|' || c == '"' || c == '*' || c == '?' ||
         c == ':';
}

bool Within(const fs::path& path, const fs::path& root) {
  return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

DosErrorCode CodeForErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return DosErrorCode::DiskFull;
    case ENOENT:
    case ENOTDIR:
      return DosErrorCode::PathNotFound;
    case ENAMETOOLONG:
      return DosErrorCode::BadFileName;
    default:
      return DosErrorCode::PermissionDenied;
  }
}

// Where a symbolic link finally leads, also when the target does not exist
// (a file created through a dangling link would appear at its target).
fs::path LinkTarget(fs::path path) {
  constexpr int kMaxLinks = 40;
  std::error_code error;
  for (int i = 0; i < kMaxLinks; ++i) {
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
      fs::path canonical = fs::weakly_canonical(path, error);
      return error ? fs::path() : canonical;
    }
    const fs::path target = fs::read_symlink(path, error);
    if (error) return fs::path();
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return fs::path();
}

constexpr size_t kCopyChunkBytes = 64 * 1024;

// The bytes a file holds, 0 for anything that is not a plain file.
uint64_t FileBytes(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<uint64_t>(info.st_size);
}

uint64_t BytesBelow(const fs::path& root) {
  uint64_t total = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error))
    total += FileBytes(it->path());
  return total;
}

// The record of a scratch file: its name, this mark and the maker's process.
// The colon keeps it out of the DOS side's sight.
constexpr std::string_view kScratchMark = ":scratch-of-";

fs::path ScratchRecord(const fs::path& file) {
  return file.parent_path() /
         (file.filename().string() + std::string(kScratchMark) + std::to_string(::getpid()));
}

// The process a scratch record names; nothing for another name.
std::optional<long> ScratchRecordProcess(const std::string& name) {
  const size_t mark = name.rfind(kScratchMark);
  if (mark == std::string::npos || mark == 0) return std::nullopt;
  const std::string digits = name.substr(mark + kScratchMark.size());
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stol(digits);
}

}  // namespace

bool IsDosVisibleName(std::string_view name) {
  return !name.empty() &&
         std::none_of(name.begin(), name.end(), [](char c) { return c == '\\' || IsBadNameCharacter(c); });
}

bool IsLeftoverSaveName(std::string_view name) {
  auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'F');
  };
  auto isNameCharacter = [](char c) {
    return (c >= '0' && c <= '9') || (AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z');
  };
  if (name.size() < 10 || name.size() > 12 || AsciiUpper(std::string(name.substr(0, 4))) != "~SAV" ||
      name[8] != '.')
    return false;
  return std::all_of(name.begin() + 4, name.begin() + 8, isHex) &&
         std::all_of(name.begin() + 9, name.end(), isNameCharacter);
}

void RemoveLeftoverSaves(const fs::path& root) {
  std::error_code error;
  std::vector<fs::path> leftovers;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    if (IsLeftoverSaveName(name) || IsAtomicWriteTemporary(name)) leftovers.push_back(it->path());
    const std::optional<long> maker = ScratchRecordProcess(name);
    if (maker && !ProcessAlive(*maker)) {
      leftovers.push_back(it->path());
      const fs::path made = it->path().parent_path() / name.substr(0, name.rfind(kScratchMark));
      if (fs::is_regular_file(fs::symlink_status(made, ignored))) leftovers.push_back(made);
    }
  }
  for (const fs::path& leftover : leftovers) fs::remove(leftover, error);
}

// The drive's capacity and the bytes its files hold, kept up to date by every
// write, truncation and removal made through the drive. The files are counted
// when the first write needs the figure, so a drive that is only read is
// never walked.
struct DriveSpace {
  fs::path root;
  std::optional<uint64_t> capacitySetting;
  bool measured = false;
  uint64_t capacity = 0;
  uint64_t used = 0;
  // The temporary files of saves in progress: not part of the drive yet, so
  // listings leave them out (a "dir > FILE" does not list its own save).
  std::set<fs::path> savesInProgress;

  void Measure() {
    if (measured) return;
    used = BytesBelow(root);
    capacity = capacitySetting.value_or(used + kDefaultFreeDriveBytes);
    measured = true;
  }
  void Take(uint64_t bytes) {
    Measure();
    if (bytes > capacity || used > capacity - bytes) throw DosError(DosErrorCode::DiskFull);
    used += bytes;
  }
  // Before the count, a removal is simply not counted.
  void Give(uint64_t bytes) {
    if (measured) used -= std::min(used, bytes);
  }
};

namespace {

// A host file opened at byte positions. Without a drive space it is open for
// reading only.
class HostFile : public DosFile {
 public:
  HostFile(int fd, std::shared_ptr<DriveSpace> space) : fd_(fd), space_(std::move(space)) {}
  ~HostFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  int64_t Length() const override {
    CheckOpen();
    struct stat info {};
    if (::fstat(fd_, &info) != 0) throw DosError(CodeForErrno(errno));
    return info.st_size;
  }

  size_t ReadAt(int64_t position, std::span<uint8_t> out) override {
    CheckOpen();
    if (position < 0) throw DosError(DosErrorCode::BadFileMode);
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n =
          ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(position + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw DosError(CodeForErrno(errno));
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  void WriteAt(int64_t position, std::span<const uint8_t> in) override {
    CheckOpen();
    if (!space_) throw DosError(DosErrorCode::PermissionDenied);
    if (position < 0 || static_cast<uint64_t>(position) > INT64_MAX - in.size())
      throw DosError(DosErrorCode::BadFileMode);
    const int64_t before = Length();
    const int64_t end = position + static_cast<int64_t>(in.size());
    const uint64_t growth = end > before ? static_cast<uint64_t>(end - before) : 0;
    space_->Take(growth);
    size_t done = 0;
    while (done < in.size()) {
      const ssize_t n =
          ::pwrite(fd_, in.data() + done, in.size() - done, static_cast<off_t>(position + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const DosErrorCode code = n < 0 ? CodeForErrno(errno) : DosErrorCode::DiskFull;
        // What a failed write added is taken away again.
        if (growth > 0 && ::ftruncate(fd_, before) == 0) space_->Give(growth);
        throw DosError(code);
      }
      done += static_cast<size_t>(n);
    }
  }

  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  void CheckOpen() const {
    if (fd_ < 0) throw DosError(DosErrorCode::BadFileMode);
  }
  int fd_;
  std::shared_ptr<DriveSpace> space_;
};

std::unique_ptr<HostFile> OpenHostFile(const fs::path& path, int flags, std::shared_ptr<DriveSpace> space) {
  std::error_code error;
  if (fs::is_directory(path, error)) throw DosError(DosErrorCode::PermissionDenied);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw DosError(CodeForErrno(errno));
  return std::make_unique<HostFile>(fd, std::move(space));
}

// A save in progress: a temporary file beside the target that a rename puts
// in the target's place.
class HostSaveFile : public DosSaveFile {
 public:
  HostSaveFile(std::unique_ptr<HostFile> file, std::shared_ptr<DriveSpace> space, fs::path temporary,
               fs::path target)
      : file_(std::move(file)),
        space_(std::move(space)),
        temporary_(std::move(temporary)),
        target_(std::move(target)) {}
  ~HostSaveFile() override { Discard(); }
  HostSaveFile(const HostSaveFile&) = delete;
  HostSaveFile& operator=(const HostSaveFile&) = delete;

  int64_t Length() const override { return file_->Length(); }
  size_t ReadAt(int64_t position, std::span<uint8_t> out) override { return file_->ReadAt(position, out); }
  void WriteAt(int64_t position, std::span<const uint8_t> in) override { file_->WriteAt(position, in); }
  void Close() override { Discard(); }

  void Commit() override {
    file_->Length();  // "Bad file mode" once closed
    const uint64_t replaced = FileBytes(target_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw DosError(CodeForErrno(errno));
    file_->Close();
    space_->Give(replaced);
    space_->savesInProgress.erase(temporary_);
    done_ = true;
  }

 private:
  void Discard() {
    if (done_) return;
    done_ = true;
    const uint64_t held = FileBytes(temporary_);
    file_->Close();
    if (::unlink(temporary_.c_str()) == 0) space_->Give(held);
    space_->savesInProgress.erase(temporary_);
  }

  std::unique_ptr<HostFile> file_;
  std::shared_ptr<DriveSpace> space_;
  fs::path temporary_;
  fs::path target_;
  bool done_ = false;
};

// Creates a file of a new name in the folder: "~SAVxxxx.TMP", a name DOS
// programs can show and delete should a save be cut short.
std::pair<int, fs::path> CreateTemporaryFile(const fs::path& folder) {
  static std::atomic<uint32_t> counter{static_cast<uint32_t>(::getpid())};
  constexpr int kAttempts = 1000;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // A multiplicative hash spreads consecutive counts over the 4 digits.
    const uint32_t spread = counter++ * 2654435761u;
    char name[16];
    std::snprintf(name, sizeof name, "~SAV%04X.TMP", spread >> 16);
    const fs::path path = folder / name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return {fd, path};
    if (errno != EEXIST) throw DosError(CodeForErrno(errno));
  }
  throw DosError(DosErrorCode::PermissionDenied);
}

}  // namespace

// What a DOS path resolved to: the host path below the root and whether
// something is there.
struct DosDrive::Resolved {
  fs::path relative;  // below root_, in host names
  bool exists = false;
  bool isDirectory = false;
};

DosDrive::DosDrive(fs::path root, std::optional<uint64_t> capacity) : space_(std::make_shared<DriveSpace>()) {
  std::error_code error;
  root_ = fs::weakly_canonical(fs::absolute(root), error);
  if (error) root_ = fs::absolute(root);
  space_->root = root_;
  space_->capacitySetting = capacity;
}

bool DosDrive::RootIsFolder() const {
  std::error_code error;
  return fs::is_directory(root_, error);
}

uint64_t DosDrive::Capacity() const {
  space_->Measure();
  return space_->capacity;
}

uint64_t DosDrive::UsedBytes() const {
  space_->Measure();
  return space_->used;
}

DosDrive::Resolved DosDrive::Resolve(const std::string& dosPath) const {
  if (dosPath.empty()) throw DosError(DosErrorCode::BadFileName);
  std::string path = dosPath;
  if (path.size() >= 2 && path[1] == ':') {
    if (AsciiUpper(path[0]) != 'C') throw DosError(DosErrorCode::PathNotFound);
    path = path.substr(2);
  }
  std::vector<std::string> components;
  std::string component;
  for (char c : path) {
    if (IsSeparator(c)) {
      if (!component.empty()) components.push_back(component);
      component.clear();
    } else if (IsBadNameCharacter(c)) {
      throw DosError(DosErrorCode::BadFileName);
    } else {
      component += c;
    }
  }
  if (!component.empty()) components.push_back(component);

  Resolved result;
  result.relative = (!path.empty() && IsSeparator(path[0])) ? fs::path() : current_;
  result.exists = true;
  result.isDirectory = true;
  for (size_t i = 0; i < components.size(); ++i) {
    const std::string& name = components[i];
    const bool last = i + 1 == components.size();
    if (!result.isDirectory) throw DosError(DosErrorCode::PathNotFound);
    if (name == ".") continue;
    if (name == "..") {
      if (result.relative.empty()) throw DosError(DosErrorCode::PathNotFound);
      result.relative = result.relative.parent_path();
      continue;
    }
    const std::optional<std::string> match = MatchName(result.relative, name);
    result.relative /= match.value_or(name);
    const fs::path host = root_ / result.relative;
    std::error_code error;
    const fs::file_status link = fs::symlink_status(host, error);
    if (fs::is_symlink(link) && !Within(LinkTarget(host), root_)) throw DosError(DosErrorCode::PathNotFound);
    const fs::file_status status = fs::status(host, error);
    result.exists = fs::exists(status);
    result.isDirectory = fs::is_directory(status);
    if (!result.exists && !last) throw DosError(DosErrorCode::PathNotFound);
  }
  return result;
}

std::optional<std::string> DosDrive::MatchName(const fs::path& folder, const std::string& name) const {
  std::error_code error;
  std::optional<std::string> found;
  for (fs::directory_iterator it(root_ / folder, error), end; !error && it != end; it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (candidate == name) return candidate;
    if (SameNameIgnoringCase(candidate, name) && (!found || candidate < *found)) found = candidate;
  }
  return found;
}

fs::path DosDrive::HostPath(const std::string& dosPath, bool mustExist) const {
  const Resolved resolved = Resolve(dosPath);
  if (mustExist && !resolved.exists) throw DosError(DosErrorCode::FileNotFound);
  return root_ / resolved.relative;
}

std::unique_ptr<DosFile> DosDrive::OpenBinary(const std::string& dosPath) {
  return OpenHostFile(HostPath(dosPath, false), O_RDWR | O_CREAT, space_);
}

std::unique_ptr<DosFile> DosDrive::OpenExisting(const std::string& dosPath) {
  const Resolved resolved = Resolve(dosPath);
  if (!resolved.exists) return nullptr;
  return OpenHostFile(root_ / resolved.relative, O_RDONLY, nullptr);
}

std::unique_ptr<DosInputFile> DosDrive::OpenInput(const std::string& dosPath) {
  std::unique_ptr<DosFile> file = OpenExisting(dosPath);
  if (!file) throw DosError(DosErrorCode::FileNotFound);
  return MakeDosInputFile(std::move(file));
}

std::unique_ptr<DosFile> DosDrive::OpenOutput(const std::string& dosPath, bool append) {
  const fs::path path = HostPath(dosPath, false);
  const uint64_t truncated = append ? 0 : FileBytes(path);
  std::unique_ptr<DosFile> file = OpenHostFile(path, O_RDWR | O_CREAT | (append ? 0 : O_TRUNC), space_);
  space_->Give(truncated);
  return file;
}

std::unique_ptr<DosSaveFile> DosDrive::BeginSave(const std::string& dosPath, SaveStart start) {
  const Resolved resolved = Resolve(dosPath);
  fs::path target = root_ / resolved.relative;
  if (resolved.exists && resolved.isDirectory) throw DosError(DosErrorCode::PermissionDenied);
  // Through a link the save replaces the file it leads to, as a write in
  // place would change that file and keep the link.
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(target, error))) target = LinkTarget(target);
  struct stat old {};
  const bool replacing = resolved.exists && ::stat(target.c_str(), &old) == 0;
  // A file that could not be opened for writing cannot be saved over either.
  if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    throw DosError(CodeForErrno(errno));
  auto [fd, temporary] = CreateTemporaryFile(target.parent_path());
  space_->savesInProgress.insert(temporary);
  if (replacing) ::fchmod(fd, old.st_mode & 07777);
  auto save =
      std::make_unique<HostSaveFile>(std::make_unique<HostFile>(fd, space_), space_, temporary, target);
  if (replacing && start == SaveStart::OldBytes) {
    const std::unique_ptr<HostFile> source = OpenHostFile(target, O_RDONLY, nullptr);
    std::vector<uint8_t> chunk(kCopyChunkBytes);
    for (int64_t position = 0;;) {
      const size_t got = source->ReadAt(position, chunk);
      if (got == 0) break;
      save->WriteAt(position, std::span<const uint8_t>(chunk.data(), got));
      position += static_cast<int64_t>(got);
    }
  }
  return save;
}

void DosDrive::BeginScratchFile(const std::string& dosPath) {
  // Where no record can be made (a drive that may only be read), the file
  // cannot be made either; the open that makes it reports that.
  const fs::path record = ScratchRecord(HostPath(dosPath, false));
  const int fd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

void DosDrive::EndScratchFile(const std::string& dosPath) {
  const fs::path file = HostPath(dosPath, false);
  if (Exists(dosPath)) Delete(dosPath);
  std::error_code ignored;
  fs::remove(ScratchRecord(file), ignored);
}

bool DosDrive::Exists(const std::string& dosPath) const {
  try {
    return Resolve(dosPath).exists;
  } catch (const DosError&) {
    return false;
  }
}

bool DosDrive::IsDirectory(const std::string& dosPath) const {
  try {
    const Resolved resolved = Resolve(dosPath);
    return resolved.exists && resolved.isDirectory;
  } catch (const DosError&) {
    return false;
  }
}

void DosDrive::Delete(const std::string& dosPath) {
  const Resolved resolved = Resolve(dosPath);
  if (!resolved.exists) throw DosError(DosErrorCode::FileNotFound);
  if (resolved.isDirectory) throw DosError(DosErrorCode::PermissionDenied);
  const fs::path path = root_ / resolved.relative;
  const uint64_t freed = FileBytes(path);
  std::error_code error;
  if (!fs::remove(path, error) || error) throw DosError(DosErrorCode::PermissionDenied);
  space_->Give(freed);
}

void DosDrive::Rename(const std::string& from, const std::string& to) {
  const Resolved source = Resolve(from);
  if (!source.exists) throw DosError(DosErrorCode::FileNotFound);
  const Resolved target = Resolve(to);
  const fs::path sourcePath = root_ / source.relative;
  fs::path destination = root_ / target.relative;
  std::error_code error;
  if (target.exists) {
    if (!fs::equivalent(sourcePath, destination, error)) throw DosError(DosErrorCode::FileAlreadyExists);
    // The target names the source itself: a change of letter case only.
    destination = destination.parent_path() / LastComponent(to);
  }
  if (destination == sourcePath) return;
  fs::rename(sourcePath, destination, error);
  if (error) throw DosError(CodeForErrno(error.value()));
}

std::string DosDrive::LastComponent(const std::string& dosPath) {
  const size_t cut = dosPath.find_last_of("\\/:");
  return cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
}

std::string DosDrive::CurrentDirectory() const { return FullDosPath(current_).substr(2); }

void DosDrive::ChangeDirectory(const std::string& dosPath) {
  Resolved resolved;
  try {
    resolved = Resolve(dosPath);
  } catch (const DosError&) {
    throw DosError(DosErrorCode::PathNotFound);
  }
  if (!resolved.exists || !resolved.isDirectory) throw DosError(DosErrorCode::PathNotFound);
  current_ = resolved.relative;
}

namespace {

// An entry from what stat and lstat said of it.
DosEntry MakeEntry(std::string name, const struct stat& info, bool isLink) {
  DosEntry entry;
  entry.name = std::move(name);
  entry.isDirectory = S_ISDIR(info.st_mode);
  entry.isLink = isLink;
  entry.size = S_ISREG(info.st_mode) ? info.st_size : 0;
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  entry.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return entry;
}

// What is at a host path (following a link), or nothing when it cannot be
// reached.
std::optional<DosEntry> EntryAt(const fs::path& path, std::string name) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  struct stat link {};
  return MakeEntry(std::move(name), info, ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
}

// The entries of a host folder that the DOS side sees, in the listing's
// order: names it cannot hold are left out, and of names that differ only in
// letter case the first in byte order is kept; the hidden files are left out.
// Nothing when the folder cannot be read.
std::optional<std::vector<DosEntry>> ReadFolder(const fs::path& folder, const fs::path& root,
                                                const std::set<fs::path>& hidden) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return std::nullopt;
  std::vector<DosEntry> entries;
  const int fd = ::dirfd(directory);
  while (const dirent* item = ::readdir(directory)) {
    const std::string name = item->d_name;
    if (name == "." || name == ".." || !IsDosVisibleName(name)) continue;
    if (!hidden.empty() && hidden.count(folder / name) != 0) continue;
    struct stat link {};
    if (::fstatat(fd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) continue;
    struct stat info = link;
    if (S_ISLNK(link.st_mode)) {
      // A link that leads out of the drive or nowhere is left out, as
      // nothing can be done with it.
      if (!Within(LinkTarget(folder / name), root) || ::fstatat(fd, name.c_str(), &info, 0) != 0) continue;
    }
    entries.push_back(MakeEntry(name, info, S_ISLNK(link.st_mode)));
  }
  ::closedir(directory);
  std::sort(entries.begin(), entries.end(),
            [](const DosEntry& a, const DosEntry& b) { return LessIgnoringCase(a.name, b.name); });
  entries.erase(
      std::unique(entries.begin(), entries.end(),
                  [](const DosEntry& a, const DosEntry& b) { return SameNameIgnoringCase(a.name, b.name); }),
      entries.end());
  return entries;
}

}  // namespace

std::vector<DosEntry> DosDrive::ListEntries(const std::string& dosPath) const {
  const Resolved resolved = Resolve(dosPath);
  if (!resolved.exists || !resolved.isDirectory) throw DosError(DosErrorCode::PathNotFound);
  return ReadFolder(root_ / resolved.relative, root_, space_->savesInProgress)
      .value_or(std::vector<DosEntry>{});
}

std::string DosDrive::FullDosPath(const fs::path& relative) {
  std::string text = "C:";
  for (const fs::path& part : relative) {
    text += '\\';
    text += part.string();
  }
  return text == "C:" ? "C:\\" : text;
}

void DosDrive::WalkTree(const std::string& dosPath, const FolderVisit& visit,
                        const UnreadableFolder& unreadable) const {
  const Resolved start = Resolve(dosPath);
  if (!start.exists || !start.isDirectory) throw DosError(DosErrorCode::PathNotFound);
  struct stat info {};
  if (::stat((root_ / start.relative).c_str(), &info) != 0) throw DosError(DosErrorCode::PathNotFound);
  std::set<std::pair<uint64_t, uint64_t>> visited{{info.st_dev, info.st_ino}};
  // Folders still to visit, the next one last; the paths grow by one name a
  // step, never resolved again from the root.
  struct Folder {
    fs::path relative;
    std::string path;
  };
  std::vector<Folder> pending{{start.relative, FullDosPath(start.relative)}};
  while (!pending.empty()) {
    const Folder folder = std::move(pending.back());
    pending.pop_back();
    const std::optional<std::vector<DosEntry>> entries =
        ReadFolder(root_ / folder.relative, root_, space_->savesInProgress);
    if (!entries) {
      unreadable(folder.path);
      continue;
    }
    visit(folder.path, *entries);
    const std::string prefix = folder.path.back() == '\\' ? folder.path : folder.path + '\\';
    for (auto entry = entries->rbegin(); entry != entries->rend(); ++entry) {
      if (!entry->isDirectory || entry->isLink || !visited.insert({entry->device, entry->inode}).second)
        continue;
      pending.push_back({folder.relative / entry->name, prefix + entry->name});
    }
  }
}

DosEntry DosDrive::Describe(const std::string& dosPath) const {
  const Resolved resolved = Resolve(dosPath);
  std::optional<DosEntry> entry =
      resolved.exists ? EntryAt(root_ / resolved.relative, resolved.relative.filename().string())
                      : std::nullopt;
  if (!entry) throw DosError(DosErrorCode::FileNotFound);
  return *entry;
}

}  // namespace rarido::platform
