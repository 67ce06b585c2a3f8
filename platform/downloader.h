#pragma once
// The built-in downloader that the drive's getnet.exe stub names: fetches its
// one argument, an http:// address, and writes the body to out.dat in the
// current directory, or an empty out.dat on any failure (more than one
// argument, another scheme, a body over the size cap). What carries the
// request is the host's transport: the machine itself reaches no network, so
// a program that never downloads loads no network library.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rarido::platform {

class Machine;

inline constexpr const char* kDownloaderName = "getnet";
inline constexpr size_t kMaxDownloadBytes = 1024 * 1024;
inline constexpr int kDownloadTimeoutSeconds = 5;

// An http:// address (the scheme in any case) split after its host.
struct HttpAddress {
  std::string text;  // the whole address, as given
  std::string host;  // with its port, if any
  std::string path;  // "/" when the address has none
};

std::optional<HttpAddress> ParseHttpAddress(const std::string& address);

// The body of the document at the address, or nothing on any failure. A
// transport may stop at the size cap; a longer body is refused all the same.
using DownloadTransport = std::function<std::optional<std::string>(const HttpAddress& address)>;

// Runs the downloader: 0 when out.dat holds the body, else 1. Without a
// transport every download fails.
int RunDownload(Machine& machine, const std::vector<std::string>& arguments, const DownloadTransport& fetch);

}  // namespace rarido::platform
