#pragma once
// A small web server on 127.0.0.1 for the internet test: it listens on an
// ephemeral port, answers every GET with one fixed body and records the
// request paths. It serves until it is destroyed.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shell_testing {

class TestWebServer {
 public:
  explicit TestWebServer(std::string body);
  ~TestWebServer();
  TestWebServer(const TestWebServer&) = delete;
  TestWebServer& operator=(const TestWebServer&) = delete;

  // "127.0.0.1:PORT", the host setting of the machine.
  std::string Host() const;
  std::vector<std::string> RequestPaths() const;

 private:
  void Serve();
  void Answer(int connection);

  std::string body_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::thread thread_;
};

}  // namespace shell_testing
