/*
 * Keeps a user's writable copy of the sample drive. WritableDrive finds the data folder, makes
 * sure it can be created, and copies the sample when there is no drive yet or a fresh one is asked
 * for. A fingerprint of the sample is stored beside the copy, so a later run can notice that the
 * sample has changed and say so without touching the user's files.
 */
#include "frontends/host/sample_drive.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/atomic_write.h"

namespace rarido::host {

namespace fs = std::filesystem;

namespace {

// 64-bit FNV-1a: small, and the same on every host.
struct Fnv1a {
  uint64_t hash = 0xcbf29ce484222325ULL;
  void Add(const char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
      // would change the hash.
      hash ^= static_cast<unsigned char>(bytes[i]);
      hash *= 0x100000001b3ULL;
    }
  }
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Beside the copy: the fingerprint of the sample drive it was made from.
fs::path SourceRecord(const fs::path& drive) { return drive.parent_path() / "drive.sample"; }

// Replaces the whole drive, including changes made in it. The record is written last, once the new
// copy is in place.
void CopySample(const fs::path& drive) {
  const fs::path sample = SampleDrive();
  if (!fs::is_directory(sample)) {
    throw std::runtime_error("the sample drive " + sample.string() + " is missing: build the project first");
  }
  // Copied beside the old copy first, so a failed copy leaves that in place.
  const fs::path fresh = drive.parent_path() / "drive.new";
  // An interrupted run may have left this folder, and copying onto files that exist is an error.
  fs::remove_all(fresh);
  fs::create_directories(drive.parent_path());
  fs::copy(sample, fresh, fs::copy_options::recursive);
  // A rename cannot replace a folder that has files in it, so the old drive goes first.
  fs::remove_all(drive);
  fs::rename(fresh, drive);
  platform::WriteAtomically(SourceRecord(drive), DriveFingerprint(sample) + '\n');
}

// The folder the copy goes in, and the setting that named it.
struct DataHome {
  fs::path folder;
  std::string setting;  // "XDG_DATA_HOME=..." or "HOME=..."
};

// An empty variable counts as unset. The setting is kept as text so that an error can name what
// the user has to change.
DataHome FindDataHome() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return {data, std::string("XDG_DATA_HOME=") + data};
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return {fs::path(home) / ".local" / "share", std::string("HOME=") + home};
  }
  throw std::runtime_error("neither XDG_DATA_HOME nor HOME is set: give the drive with --drive DIR");
}

fs::path KeptOrCopied(const fs::path& drive, bool fresh, std::ostream& notes) {
  if (!fs::exists(drive)) {
    CopySample(drive);
    notes << "the drive is " << drive.string() << ", a copy of the sample drive; it keeps your changes\n";
  } else if (fresh) {
    CopySample(drive);
    notes << "the drive " << drive.string() << " is a fresh copy of the sample drive\n";
  } else {
    std::ifstream record(SourceRecord(drive));
    std::string madeFrom;
    const fs::path sample = SampleDrive();
    // Without a readable record there is nothing to compare and no note. The folder is checked
    // before fingerprinting, which reads every file and throws if the sample is missing.
    if (record >> madeFrom && fs::is_directory(sample) && madeFrom != DriveFingerprint(sample))
      notes << "the sample drive changed; --fresh-drive copies it again\n";
  }
  return drive;
}

}  // namespace

fs::path SampleDrive() {
  if (const char* path = std::getenv("TARN_SAMPLE_DRIVE"); path && *path) return path;
  // Installed, the drive is data in share/tarn/drive beside the bin folder.
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    // Two steps up from the program: /usr/bin/name looks under /usr. If the link cannot be read,
    // the path set at build time is used.
    const fs::path installed = executable.parent_path().parent_path() / TARN_INSTALLED_DRIVE;
    if (fs::is_directory(installed)) return installed;
  }
  return TARN_SAMPLE_DRIVE;
}

// Covers relative names and contents of regular files only, so moving the drive, touching dates or
// adding an empty folder does not change it.
std::string DriveFingerprint(const fs::path& drive) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(drive)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), drive));
  }
  // Directory iteration has no fixed order, and the hash depends on the order.
  std::sort(files.begin(), files.end());
  Fnv1a fnv;
  for (const fs::path& file : files) {
    const std::string name = file.generic_string();
    const std::string contents = ReadWhole(drive / file);
    const uint64_t size = contents.size();
    // The name's closing null and the size mark where each part ends; without them file "a"
    // holding "bc" would hash like file "ab" holding "c".
    fnv.Add(name.c_str(), name.size() + 1);
    fnv.Add(reinterpret_cast<const char*>(&size), sizeof size);
    fnv.Add(contents.data(), contents.size());
  }
  // Sixteen hex digits, padded with zeros, and the closing null.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fnv.hash));
  return text;
}

// Only works out the path and creates nothing, but throws when neither variable is set.
fs::path WritableDrivePath() { return FindDataHome().folder / "tarn" / "drive"; }

fs::path WritableDrive(bool fresh, std::ostream& notes) {
  const DataHome home = FindDataHome();
  const fs::path drive = home.folder / "tarn" / "drive";
  std::error_code error;
  // A parent folder that already exists is no error, so this fails only when it cannot be made.
  if (!fs::is_directory(drive, error)) fs::create_directories(drive.parent_path(), error);
  if (error) {
    throw std::runtime_error(home.setting + " cannot hold the drive (" + drive.parent_path().string() + ": " +
                             error.message() + "): give it a folder you may write in, or use --drive DIR");
  }
  try {
    return KeptOrCopied(drive, fresh, notes);
  } catch (const fs::filesystem_error& failure) {
    throw std::runtime_error("cannot copy the sample drive to " + drive.string() + ": " +
                             failure.code().message() + " (" + failure.path1().string() + ")");
  }
}

}  // namespace rarido::host
