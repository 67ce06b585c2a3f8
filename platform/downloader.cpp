/*
 * Turns one address argument into a file on the machine's drive and an exit code. Each failure
 * before the file is opened leaves body unset, and that single state leads to both the empty file
 * and the result 1.
 */
#include "platform/downloader.h"

#include <memory>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

namespace rarido::platform {

namespace {

constexpr const char* kOutputFile = "out.dat";

}  // namespace

std::optional<HttpAddress> ParseHttpAddress(const std::string& address) {
  constexpr std::string_view kScheme = "http://";
  if (address.size() <= kScheme.size() || AsciiLower(address.substr(0, kScheme.size())) != kScheme)
    return std::nullopt;
  const std::string rest = address.substr(kScheme.size());
  const size_t slash = rest.find('/');
  return HttpAddress{address, rest.substr(0, slash), slash == std::string::npos ? "/" : rest.substr(slash)};
}

int RunDownload(Machine& machine, const std::vector<std::string>& arguments, const DownloadTransport& fetch) {
  std::optional<std::string> body;
  if (fetch && arguments.size() == 1) {
    if (const std::optional<HttpAddress> address = ParseHttpAddress(arguments[0])) body = fetch(*address);
  }
  if (body && body->size() > kMaxDownloadBytes) body.reset();
  std::unique_ptr<DosFile> out = machine.drive().OpenOutput(kOutputFile, false);
  if (body) out->WriteAt(0, {reinterpret_cast<const uint8_t*>(body->data()), body->size()});
  out->Close();
  return body ? 0 : 1;
}

}  // namespace rarido::platform
