/*
 * Runs one loopback server thread that takes connections in turn through accept, Answer and close.
 * A path is recorded under the mutex before the response is sent, so a client that holds its
 * answer will find its path in RequestPaths. The destructor sets the stop flag and joins the
 * thread before it closes the listener, so Serve never polls a closed descriptor.
 */
#include "tests/shell/test_web_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace shell_testing {

namespace {

// Serve looks at the stop flag at least this often while idle, which bounds how long the
// destructor waits.
constexpr int kPollMilliseconds = 50;
constexpr size_t kMaxRequestBytes = 16384;

}  // namespace

TestWebServer::TestWebServer(std::string body) : body_(std::move(body)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("cannot make a socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0) {
    // The destructor doesn't run when the constructor throws, so the socket is closed here.
    close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, because Serve uses the listener at once.
  thread_ = std::thread([this] { Serve(); });
}

TestWebServer::~TestWebServer() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

std::string TestWebServer::Host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> TestWebServer::RequestPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

void TestWebServer::Serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Answer(connection);
    close(connection);
  }
}

void TestWebServer::Answer(int connection) {
  std::string request;
  char buffer[1024];
  // The whole text so far is searched, so a blank line split between two reads is still found. A
  // request that reaches the size limit without one is answered all the same.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
    pollfd waiting{connection, POLLIN, 0};
    if (poll(&waiting, 1, 2000) <= 0) return;
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  // "GET /path HTTP/1.1"
  const size_t pathStart = request.find(' ');
  const size_t pathEnd = pathStart == std::string::npos ? pathStart : request.find(' ', pathStart + 1);
  if (pathEnd != std::string::npos) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(request.substr(pathStart + 1, pathEnd - pathStart - 1));
  }
  const std::string response =
      "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body_.size()) +
      "\r\nConnection: close\r\n\r\n" + body_;
  size_t sent = 0;
  while (sent < response.size()) {
    // MSG_NOSIGNAL turns a client that hung up into an error return; SIGPIPE would end the test
    // program.
    const ssize_t wrote = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) return;
    sent += static_cast<size_t>(wrote);
  }
}

}  // namespace shell_testing
