#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: serves fixed responses by path
// on an ephemeral port from a thread of its own, one connection at a time.
// Nothing a test does with it leaves the machine.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct HttpResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool closeWithoutAnswer = false;  // accept, read the request, hang up
};

class LoopbackHttpServer {
 public:
  // Paths not in routes get 404.
  explicit LoopbackHttpServer(std::map<std::string, HttpResponse> routes);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  // "127.0.0.1:PORT", the form of the internet test host setting.
  std::string HostAndPort() const;
  std::vector<std::string> RequestedPaths() const;

 private:
  void Serve();
  void Answer(int connection);

  std::map<std::string, HttpResponse> routes_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requested_;
  std::thread thread_;
};

}  // namespace testing_support
