// The downloader program "getnet": fetches one http:// address and writes
// the body to out.dat in the current directory. Any failure (another scheme,
// no answer within the time-out, an HTTP status other than 2xx, a redirect,
// a body over the size cap) leaves an empty out.dat, which is all its
// caller looks at.

#include "platform/downloader.h"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

namespace platform {

namespace {

constexpr const char* kOutputFile = "out.dat";
constexpr size_t kMaxBodyBytes = 1024 * 1024;
constexpr long kTimeoutSeconds = 5;
constexpr long kConnectTimeoutSeconds = 3;

struct Body {
  std::string bytes;
  bool tooLarge = false;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t length = size * count;
  if (body->bytes.size() + length > kMaxBodyBytes) {
    body->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  body->bytes.append(data, length);
  return length;
}

bool IsHttpAddress(const std::string& address) {
  constexpr std::string_view kScheme = "http://";
  return address.size() > kScheme.size() && AsciiLower(address.substr(0, kScheme.size())) == kScheme;
}

// The body of the document at address, or nothing on any failure.
std::optional<std::string> Fetch(const std::string& address) {
  if (!IsHttpAddress(address)) return std::nullopt;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return std::nullopt;
  Body body;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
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
  const std::optional<std::string> body = arguments.size() == 1 ? Fetch(arguments[0]) : std::nullopt;
  std::unique_ptr<DosFile> out = machine.drive().OpenOutput(kOutputFile, false);
  if (body) out->WriteAt(0, {reinterpret_cast<const uint8_t*>(body->data()), body->size()});
  out->Close();
  return body ? 0 : 1;
}

}  // namespace platform
