/*
 * Answers loopback requests from a fixed table of routes, on a single thread started by the
 * constructor. Serve polls for a connection and hands it to Answer, which reads the header,
 * records the path and sends the route's response or a 404. The routes don't change after
 * construction and are read without a lock; the recorded paths are shared with the test's thread
 * and need the mutex.
 */
#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

namespace {

constexpr size_t kMaxRequestBytes = 64 * 1024;

// send may take only part of the bytes, so the rest is offered again until all are gone or the
// client has hung up.
void SendAll(int connection, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, HttpResponse> routes)
    : routes_(std::move(routes)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("cannot open a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Serve sees the flag after its poll of at most 50 ms, or once the answer in progress is done.
  // The listener is closed only after the join.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string LoopbackHttpServer::HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackHttpServer::RequestedPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requested_;
}

void LoopbackHttpServer::Serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Answer(connection);
    ::close(connection);
  }
}

void LoopbackHttpServer::Answer(int connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
    pollfd readable{connection, POLLIN, 0};
    // The two seconds hold for each wait, not for the whole request; a client that stays silent
    // gets no answer and isn't recorded.
    if (::poll(&readable, 1, 2000) <= 0) return;
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  // "GET /path HTTP/1.1"
  const size_t pathStart = request.find(' ');
  const size_t pathEnd =
      pathStart == std::string::npos ? std::string::npos : request.find(' ', pathStart + 1);
  const std::string path =
      pathEnd == std::string::npos ? "" : request.substr(pathStart + 1, pathEnd - pathStart - 1);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the lookup, so paths that get a 404 or a hang-up are listed too. A request
    // line without two spaces is listed as an empty path.
    requested_.push_back(path);
  }
  // The path is compared whole, query included: "/a?b=1" doesn't match a route "/a".
  const auto found = routes_.find(path);
  const HttpResponse response =
      found != routes_.end() ? found->second : HttpResponse{404, "not found", {}, false};
  if (response.closeWithoutAnswer) return;
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  head += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
  // A route's headers are added to the two above, so a Content-Length given there would be sent
  // twice.
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  SendAll(connection, head + "\r\n" + response.body);
}

}  // namespace testing_support
