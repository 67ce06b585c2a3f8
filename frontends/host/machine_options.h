#pragma once
// Command-line options shared by the executables: the machine settings
// (--drive, --drive-space, --vesa-granularity, --no-vesa, --video-memory,
// --internet-host) and the text-screen mirror (--log off|plain|ansi).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "rarido/host.h"

namespace rarido::host {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MachineOptions {
  std::optional<std::string> drive;
  std::optional<uint64_t> driveCapacity;  // --drive-space MB, in bytes
  platform::VideoSettings video;
  std::optional<std::string> internetHost;
  std::optional<LogMode> log;
};

// Takes the option at arguments[index] (and its value) when it is one of the
// machine options; advances index past what it took. Throws UsageError for a
// missing or malformed value.
bool TakeMachineOption(const std::vector<std::string>& arguments, size_t& index, MachineOptions& options);

// The value following the option at arguments[index]; advances index.
std::string OptionValue(const std::vector<std::string>& arguments, size_t& index);
int IntegerValue(const std::string& option, const std::string& value, int minimum, int maximum);

// The files and folders a run reads and writes, each with its option
// ("--record"). Throws UsageError when two of them are one file or folder,
// by their real paths (links and "dir/../" followed, hard links seen), so a
// run never writes over its own script or golden pictures.
using NamedPath = std::pair<std::string, std::filesystem::path>;
void RefuseSamePaths(const std::vector<NamedPath>& paths);

// The internet host: the option, else TARN_INTERNET_HOST, else the default.
std::string InternetHost(const MachineOptions& options);

// The default log mode: ansi on a terminal, plain otherwise.
LogMode ResolveLogMode(const MachineOptions& options);

// Mirrors every print of the text screen to standard output.
void MirrorTextScreen(platform::Machine& machine, LogMode mode);

// The text-screen bytes (code page 437) as UTF-8 for the terminal.
std::string Cp437ToUtf8(const std::string& text);

}  // namespace rarido::host
