#pragma once
// What every downloader shares, whatever carries the request: the one
// argument must be an http:// address, the body may not pass the size cap,
// and out.dat gets the body, or nothing on any failure. A transport only
// fetches.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rarido::platform {

class Machine;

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
using DownloadTransport = std::optional<std::string> (*)(const HttpAddress& address);

// Runs the downloader: 0 when out.dat holds the body, else 1.
int RunDownload(Machine& machine, const std::vector<std::string>& arguments, DownloadTransport fetch);

}  // namespace rarido::platform
