// The downloader program "getnet" on the host: fetches the address with
// libcurl. No answer within the time-out, an HTTP status other than 2xx or a
// redirect is a failure, which leaves an empty out.dat.

#include "platform/downloader.h"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/downloader_core.h"

namespace rarido::platform {

namespace {

constexpr long kConnectTimeoutSeconds = 3;

struct Body {
  std::string bytes;
  bool tooLarge = false;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t length = size * count;
  if (body->bytes.size() + length > kMaxDownloadBytes) {
    body->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  body->bytes.append(data, length);
  return length;
}

std::optional<std::string> Fetch(const HttpAddress& address) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return std::nullopt;
  Body body;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, address.text.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(kDownloadTimeoutSeconds));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxDownloadBytes));
  // The test host is usually on this machine; a proxy must not stand between.
  curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(handle) != CURLE_OK || body.tooLarge) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return std::nullopt;
  return body.bytes;
}

}  // namespace

int RunDownloader(Machine& machine, const std::vector<std::string>& arguments) {
  return RunDownload(machine, arguments, Fetch);
}

}  // namespace rarido::platform
