// The native hosts' transport against a server on this machine.

#include "frontends/host/curl_downloader.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/machine.h"
#include "tests/support/http_server.h"
#include "tests/support/test_machine.h"

namespace rarido::host {
namespace {

using testing_support::HttpResponse;
using testing_support::LoopbackHttpServer;

// One byte more than 1 MiB. /large sends this many and is refused, /exact sends one fewer,
// 1048576, and is accepted, which together fix the limit to the byte.
constexpr size_t kOverCap = 1024 * 1024 + 1;

// The document's body is its own path, so the saved file shows which path was fetched. The binary
// body is given with its length of 5, because a plain literal would end at the zero byte.
std::map<std::string, HttpResponse> Routes() {
  return {
      {"/dorn/inet.txt", HttpResponse{200, "/dorn/inet.txt", {}, false}},
      {"/empty", HttpResponse{200, "", {}, false}},
      {"/binary", HttpResponse{200, std::string("a\0b\r\n", 5), {}, false}},
      {"/missing", HttpResponse{404, "not here", {}, false}},
      {"/error", HttpResponse{500, "broken", {}, false}},
      {"/moved", HttpResponse{302, "moved", {{"Location", "http://example.invalid/dorn/inet.txt"}}, false}},
      {"/large", HttpResponse{200, std::string(kOverCap, 'x'), {}, false}},
      {"/exact", HttpResponse{200, std::string(kOverCap - 1, 'y'), {}, false}},
      {"/hangup", HttpResponse{200, "", {}, true}},
  };
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;  // "HOST" stands for the test server
  std::string expectedBody;
  int expectedStatus;
};

// GoogleTest finds this function through the namespace of Case, so the two must stay in the same
// one.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class Downloader : public ::testing::TestWithParam<Case> {};

TEST_P(Downloader, WritesTheBodyOrAnEmptyFile) {
  const Case& c = GetParam();
  LoopbackHttpServer server(Routes());
  testing_support::TestMachine test;
  // Old content is put there first, so an empty file after a failure proves that it was cleared
  // and not merely left alone.
  test.drive.WriteFile("system/internet/out.dat", "left from before");
  test.machine->drive().ChangeDirectory("system\\internet");
  std::vector<std::string> arguments;
  // Copies each argument, since the case is const and the server's address is known only once it
  // runs.
  for (std::string argument : c.arguments) {
    if (const size_t at = argument.find("HOST"); at != std::string::npos)
      argument.replace(at, 4, server.HostAndPort());
    arguments.push_back(argument);
  }
  EXPECT_EQ(platform::RunDownload(*test.machine, arguments, CurlFetch), c.expectedStatus);
  EXPECT_EQ(test.drive.ReadFile("system/internet/out.dat"), c.expectedBody);
}

// A failure gives status 1 together with an empty file, whether it comes from the arguments, the
// scheme, the connection or the server's answer. An empty document also leaves an empty file, and
// only its status 0 tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, Downloader,
    ::testing::Values(
        Case{"the test document", {"http://HOST/dorn/inet.txt"}, "/dorn/inet.txt", 0},
        Case{"scheme in capitals", {"HTTP://HOST/dorn/inet.txt"}, "/dorn/inet.txt", 0},
        Case{"an empty document", {"http://HOST/empty"}, "", 0},
        Case{"bytes are kept as sent", {"http://HOST/binary"}, std::string("a\0b\r\n", 5), 0},
        Case{"a body just under the cap", {"http://HOST/exact"}, std::string(kOverCap - 1, 'y'), 0},
        Case{"a body over the cap", {"http://HOST/large"}, "", 1},
        Case{"not found", {"http://HOST/missing"}, "", 1}, Case{"server error", {"http://HOST/error"}, "", 1},
        Case{"a redirect is not followed", {"http://HOST/moved"}, "", 1},
        Case{"the server hangs up", {"http://HOST/hangup"}, "", 1},
        Case{"https is refused", {"https://HOST/dorn/inet.txt"}, "", 1},
        Case{"another scheme", {"file:///etc/passwd"}, "", 1},
        Case{"no scheme", {"HOST/dorn/inet.txt"}, "", 1}, Case{"no argument", {}, "", 1},
        Case{"two arguments", {"http://HOST/dorn/inet.txt", "x"}, "", 1}));

TEST(DownloaderConnection, NoServerListeningGivesAnEmptyFile) {
  uint16_t closedPort = 0;
  {
    // The server lives only long enough to be given a port; when the block ends nothing listens
    // there any more, so the connection is refused.
    LoopbackHttpServer gone({});
    closedPort = gone.Port();
  }
  testing_support::TestMachine test;
  EXPECT_EQ(
      platform::RunDownload(*test.machine,
                            {"http://127.0.0.1:" + std::to_string(closedPort) + "/dorn/inet.txt"}, CurlFetch),
      1);
  EXPECT_EQ(test.drive.ReadFile("out.dat"), "");
}

// Goes the whole way from a typed command: the interpreter reads the stub file, which names the
// built-in getnet, and that calls the download function from the settings. The result lands in the
// folder current when the command ran.
TEST(DownloaderCommand, TheDrivesStubRunsItThroughTheCommandInterpreter) {
  LoopbackHttpServer server(Routes());
  testing_support::TemporaryDrive drive;
  drive.WriteFile("system/internet/getnet.exe", "builtin getnet\r\n");
  platform::MachineSettings settings = testing_support::TestSettings(drive.Root());
  settings.download = CurlFetch;
  platform::Machine machine(settings);
  machine.RunCommand("cd system");
  machine.RunCommand("cd internet");
  machine.RunCommand("getnet.exe http://" + server.HostAndPort() + "/dorn/inet.txt");
  machine.RunCommand("cd ..");
  machine.RunCommand("cd ..");
  EXPECT_EQ(drive.ReadFile("system/internet/out.dat"), "/dorn/inet.txt");
  // Exactly one request may reach the server, so a repeated fetch would fail here even with the
  // right file.
  EXPECT_EQ(server.RequestedPaths(), std::vector<std::string>{"/dorn/inet.txt"});
}

}  // namespace
}  // namespace rarido::host
