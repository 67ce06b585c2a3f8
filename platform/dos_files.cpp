// DOS files on a drive rooted at a host folder. A DOS path is resolved one
// component at a time against what the host folder holds, matching names
// without regard to case, so "SYSTEM\INI\GFX.INI" finds system/ini/gfx.ini.
// Every step is checked to stay inside the root, symbolic links included.

#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/ascii_case.h"
#include "platform/dos_input_file.h"

namespace platform {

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

// Characters DOS does not allow in a file name.
bool IsBadNameCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || c == '<' || c == '>' || c == '|' || c == '"' || c == '*' || c == '?' || c == ':';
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

// A host file opened for reading and writing at byte positions.
class HostFile : public DosFile {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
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
    if (position < 0) throw DosError(DosErrorCode::BadFileMode);
    size_t done = 0;
    while (done < in.size()) {
      const ssize_t n =
          ::pwrite(fd_, in.data() + done, in.size() - done, static_cast<off_t>(position + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw DosError(n < 0 ? CodeForErrno(errno) : DosErrorCode::DiskFull);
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
};

std::unique_ptr<DosFile> OpenHostFile(const fs::path& path, int flags) {
  std::error_code error;
  if (fs::is_directory(path, error)) throw DosError(DosErrorCode::PermissionDenied);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) throw DosError(CodeForErrno(errno));
  return std::make_unique<HostFile>(fd);
}

}  // namespace

// What a DOS path resolved to: the host path below the root and whether
// something is there.
struct DosDrive::Resolved {
  fs::path relative;  // below root_, in host names
  bool exists = false;
  bool isDirectory = false;
};

DosDrive::DosDrive(fs::path root) {
  std::error_code error;
  root_ = fs::weakly_canonical(fs::absolute(root), error);
  if (error) root_ = fs::absolute(root);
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
    if (!found && SameNameIgnoringCase(candidate, name)) found = candidate;
  }
  return found;
}

fs::path DosDrive::HostPath(const std::string& dosPath, bool mustExist) const {
  const Resolved resolved = Resolve(dosPath);
  if (mustExist && !resolved.exists) throw DosError(DosErrorCode::FileNotFound);
  return root_ / resolved.relative;
}

std::unique_ptr<DosFile> DosDrive::OpenBinary(const std::string& dosPath) {
  return OpenHostFile(HostPath(dosPath, false), O_RDWR | O_CREAT);
}

std::unique_ptr<DosInputFile> DosDrive::OpenInput(const std::string& dosPath) {
  const fs::path path = HostPath(dosPath, true);
  std::error_code error;
  if (fs::is_directory(path, error)) throw DosError(DosErrorCode::PermissionDenied);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DosError(DosErrorCode::PermissionDenied);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return MakeDosInputFile(bytes.str());
}

std::unique_ptr<DosFile> DosDrive::OpenOutput(const std::string& dosPath, bool append) {
  return OpenHostFile(HostPath(dosPath, false), O_RDWR | O_CREAT | (append ? 0 : O_TRUNC));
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
  std::error_code error;
  if (!fs::remove(root_ / resolved.relative, error) || error) throw DosError(DosErrorCode::PermissionDenied);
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

std::string DosDrive::CurrentDirectory() const {
  std::string text;
  for (const fs::path& part : current_) text += "\\" + part.string();
  return text.empty() ? "\\" : text;
}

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

std::vector<std::string> DosDrive::List(const std::string& dosPath) const {
  const Resolved resolved = Resolve(dosPath);
  if (!resolved.exists || !resolved.isDirectory) throw DosError(DosErrorCode::PathNotFound);
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(root_ / resolved.relative, error), end; !error && it != end;
       it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  return names;
}

}  // namespace platform
