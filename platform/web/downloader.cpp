// The downloader program "getnet" in the browser: the page may only fetch
// from the origin it was served from, so an http:// address on the page's
// own host is fetched by its path through the browser's fetch; any other
// address, a time-out, an HTTP status other than 2xx, a redirect or a body
// over the size cap leaves an empty out.dat, as the native downloader does.
// The program's stack is unwound while the fetch runs (ASYNCIFY), so the
// page stays responsive.

#include "platform/downloader.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

// Fetches a path of the page's own origin. Returns a malloc'ed buffer with
// the body (its length in *length), or 0 on any failure.
// clang-format off
EM_ASYNC_JS(void*, tarn_fetch_same_origin,
            (const char* host, const char* path, int maxBytes, int timeoutMs, int* length), {
  try {
    if (UTF8ToString(host).toLowerCase() !== location.host.toLowerCase()) return 0;
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    let bytes;
    try {
      const response = await fetch(UTF8ToString(path),
                                   {cache: "no-store", redirect: "error", signal: controller.signal});
      if (response.status < 200 || response.status > 299) return 0;
      bytes = new Uint8Array(await response.arrayBuffer());
    } finally {
      clearTimeout(timer);
    }
    if (bytes.length > maxBytes) return 0;
    const buffer = _malloc(Math.max(bytes.length, 1));
    HEAPU8.set(bytes, buffer);
    HEAP32[length >> 2] = bytes.length;
    return buffer;
  } catch (error) {
    return 0;
  }
});
// clang-format on

namespace platform {

namespace {

constexpr const char* kOutputFile = "out.dat";
constexpr int kMaxBodyBytes = 1024 * 1024;
constexpr int kTimeoutMs = 5000;

// The body of the document at address, or nothing on any failure.
std::optional<std::string> Fetch(const std::string& address) {
  constexpr std::string_view kScheme = "http://";
  if (address.size() <= kScheme.size() || AsciiLower(address.substr(0, kScheme.size())) != kScheme)
    return std::nullopt;
  const std::string rest = address.substr(kScheme.size());
  const size_t slash = rest.find('/');
  const std::string host = rest.substr(0, slash);
  const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
  int length = 0;
  std::unique_ptr<char, decltype(&std::free)> body(
      static_cast<char*>(
          tarn_fetch_same_origin(host.c_str(), path.c_str(), kMaxBodyBytes, kTimeoutMs, &length)),
      std::free);
  if (!body) return std::nullopt;
  return std::string(body.get(), static_cast<size_t>(length));
}

}  // namespace

int RunDownloader(Machine& machine, const std::vector<std::string>& arguments) {
  const std::optional<std::string> body = arguments.size() == 1 ? Fetch(arguments[0]) : std::nullopt;
  std::unique_ptr<DosFile> out = machine.drive().OpenOutput(kOutputFile, false);
  if (body) out->WriteAt(0, {reinterpret_cast<const uint8_t*>(body->data()), body->size()});
  out->Close();
  return body ? 0 : 1;
}

}  // namespace platform
