#include "frontends/host/curl_downloader.h"

// Only the header's types and constants are used; the functions come from
// the runtime library through dlsym.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iostream>
#include <memory>

namespace rarido::host {

namespace {

constexpr const char* kCurlLibrary = "libcurl.so.4";
constexpr long kConnectTimeoutSeconds = 3;

// The few libcurl functions the transport calls, from the library opened at
// the first download; all null when it cannot be opened.
struct CurlLibrary {
  decltype(&::curl_easy_init) init = nullptr;
  decltype(&::curl_easy_setopt) setopt = nullptr;
  decltype(&::curl_easy_perform) perform = nullptr;
  decltype(&::curl_easy_getinfo) getinfo = nullptr;
  decltype(&::curl_easy_cleanup) cleanup = nullptr;

  CurlLibrary() {
    void* handle = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      std::cerr << "cannot load " << kCurlLibrary << " (" << dlerror() << "): downloads fail\n";
      return;
    }
    init = reinterpret_cast<decltype(init)>(dlsym(handle, "curl_easy_init"));
    setopt = reinterpret_cast<decltype(setopt)>(dlsym(handle, "curl_easy_setopt"));
    perform = reinterpret_cast<decltype(perform)>(dlsym(handle, "curl_easy_perform"));
    getinfo = reinterpret_cast<decltype(getinfo)>(dlsym(handle, "curl_easy_getinfo"));
    cleanup = reinterpret_cast<decltype(cleanup)>(dlsym(handle, "curl_easy_cleanup"));
    if (!init || !setopt || !perform || !getinfo || !cleanup) {
      std::cerr << kCurlLibrary << " lacks the functions of libcurl: downloads fail\n";
      init = nullptr;
    }
  }
};

// Opened once and kept for the run: libcurl does not support being unloaded.
const CurlLibrary& Curl() {
  static const CurlLibrary library;
  return library;
}

struct Body {
  std::string bytes;
  bool tooLarge = false;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t length = size * count;
  if (body->bytes.size() + length > platform::kMaxDownloadBytes) {
    body->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  body->bytes.append(data, length);
  return length;
}

// The host and port of "HOST[:PORT]" or "[V6]:PORT" when the host is this
// machine's loopback, which curl reaches directly (no proxy, see below).
std::optional<std::pair<std::string, std::string>> LoopbackHostAndPort(const std::string& hostAndPort) {
  std::string host = hostAndPort;
  std::string port = "80";
  if (host.starts_with('[')) {
    const size_t close = host.find(']');
    if (close == std::string::npos) return std::nullopt;
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') return std::nullopt;
      port = host.substr(close + 2);
    }
    host = host.substr(1, close - 1);
  } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
    port = host.substr(colon + 1);
    host.resize(colon);
  }
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  if (host != "localhost" && host != "::1" && !host.starts_with("127.")) return std::nullopt;
  return std::pair{host, port};
}

bool Connects(const addrinfo& address) {
  const int socket =
      ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
  if (socket < 0) return false;
  bool connected = ::connect(socket, address.ai_addr, address.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd writable{socket, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    connected = ::poll(&writable, 1, static_cast<int>(kConnectTimeoutSeconds * 1000)) == 1 &&
                ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  ::close(socket);
  return connected;
}

// True when the address names this machine and nothing there accepts the
// connection: the download fails as it would in curl, without opening
// libcurl, so a boot whose test host is not running loads no network library.
bool LoopbackRefuses(const platform::HttpAddress& address) {
  const auto hostAndPort = LoopbackHostAndPort(address.host);
  if (!hostAndPort) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(hostAndPort->first.c_str(), hostAndPort->second.c_str(), &hints, &found) != 0)
    return false;
  bool anyConnects = false;
  for (const addrinfo* each = found; each && !anyConnects; each = each->ai_next)
    anyConnects = Connects(*each);
  ::freeaddrinfo(found);
  return !anyConnects;
}

}  // namespace

std::optional<std::string> CurlFetch(const platform::HttpAddress& address) {
  if (LoopbackRefuses(address)) return std::nullopt;
  const CurlLibrary& curl = Curl();
  if (!curl.init) return std::nullopt;
  std::unique_ptr<CURL, decltype(curl.cleanup)> owned(curl.init(), curl.cleanup);
  if (!owned) return std::nullopt;
  Body body;
  CURL* handle = owned.get();
  curl.setopt(handle, CURLOPT_URL, address.text.c_str());
  curl.setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl.setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl.setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(platform::kDownloadTimeoutSeconds));
  curl.setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl.setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl.setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(platform::kMaxDownloadBytes));
  // The test host is usually on this machine; a proxy must not stand between.
  curl.setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl.setopt(handle, CURLOPT_WRITEFUNCTION, CollectBody);
  curl.setopt(handle, CURLOPT_WRITEDATA, &body);
  if (curl.perform(handle) != CURLE_OK || body.tooLarge) return std::nullopt;
  long status = 0;
  curl.getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return std::nullopt;
  return body.bytes;
}

}  // namespace rarido::host
