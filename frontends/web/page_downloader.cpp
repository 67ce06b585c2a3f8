// The page's transport of the downloader "getnet": the page may only fetch
// from the origin it was served from, so an http:// address on the page's
// own host is fetched through the browser's fetch, its path taken relative to
// the folder the page's files are served from (the page may live in a
// subfolder of its site, or its files elsewhere); any other
// address, a time-out, an HTTP status other than 2xx, a redirect or a body
// over the size cap is a failure, which leaves an empty out.dat.
// The program's stack is unwound while the fetch runs (ASYNCIFY), so the
// page stays responsive.

#include "frontends/web/page_downloader.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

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
      const response = await fetch(Module.tarnPage.address(UTF8ToString(path)),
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

namespace rarido::host {

std::optional<std::string> FetchSameOrigin(const platform::HttpAddress& address) {
  int length = 0;
  std::unique_ptr<char, decltype(&std::free)> body(
      static_cast<char*>(tarn_fetch_same_origin(address.host.c_str(), address.path.c_str(),
                                                static_cast<int>(platform::kMaxDownloadBytes),
                                                platform::kDownloadTimeoutSeconds * 1000, &length)),
      std::free);
  if (!body) return std::nullopt;
  return std::string(body.get(), static_cast<size_t>(length));
}

}  // namespace rarido::host
