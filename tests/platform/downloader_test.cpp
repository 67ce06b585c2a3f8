// The downloader, whatever carries its request: which addresses reach the
// transport, how they are split for it, what out.dat holds for the
// transport's answer, and that the machine's getnet uses the host's.

#include "platform/downloader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/test_machine.h"

namespace rarido::platform {
namespace {

// The host part keeps its port and its letter case. The path starts at the first slash after the
// host and keeps the query, so a slash inside "?b=/c" does not split again; with no slash at all
// it becomes "/".
TEST(ParseHttpAddress, SplitsAfterTheHostOrRefuses) {
  const struct {
    const char* address;
    std::optional<std::pair<std::string, std::string>> hostAndPath;
  } cases[] = {
      {"http://127.0.0.1:8000/dorn/inet.txt", {{"127.0.0.1:8000", "/dorn/inet.txt"}}},
      {"HTTP://Example.org/A?b=/c",
       {{"Example.org", "/A?b=/c"}}},  // the scheme in any case, the rest as given
      {"http://example.org", {{"example.org", "/"}}},
      {"http://example.org/", {{"example.org", "/"}}},
      {"http://", std::nullopt},
      {"https://example.org/", std::nullopt},
      {"http:/example.org/", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"example.org/dorn/inet.txt", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<HttpAddress> address = ParseHttpAddress(c.address);
    // Must stop the case on a mismatch, since the lines below read both optionals.
    ASSERT_EQ(address.has_value(), c.hostAndPath.has_value());
    if (!address) continue;
    EXPECT_EQ(address->text, c.address);
    EXPECT_EQ(address->host, c.hostAndPath->first);
    EXPECT_EQ(address->path, c.hostAndPath->second);
  }
}

// What the transport below answers, and whether it was asked.
std::optional<std::string> answer;
// Shared with FakeTransport, and kept from one case to the next, so the test sets both before each
// run.
bool asked = false;

std::optional<std::string> FakeTransport(const HttpAddress&) {
  asked = true;
  return answer;
}

// Success needs exactly one argument, an http address, and a body of at most kMaxDownloadBytes.
// Anything else gives status 1 and an empty out.dat, and a bad argument is refused before the
// transport is asked.
TEST(RunDownload, WritesWhatTheTransportAnswersWithinTheCap) {
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> answer;
    bool asked;
    std::string outDat;
    int status;
  } cases[] = {
      {"a body", {"http://host/x"}, "body", true, "body", 0},
      {"an empty body", {"http://host/x"}, "", true, "", 0},
      {"a body at the cap",
       {"http://host/x"},
       std::string(kMaxDownloadBytes, 'y'),
       true,
       std::string(kMaxDownloadBytes, 'y'),
       0},
      {"a body over the cap", {"http://host/x"}, std::string(kMaxDownloadBytes + 1, 'z'), true, "", 1},
      {"the transport fails", {"http://host/x"}, std::nullopt, true, "", 1},
      {"not an http address", {"ftp://host/x"}, "body", false, "", 1},
      {"no argument", {}, "body", false, "", 1},
      {"two arguments", {"http://host/x", "http://host/y"}, "body", false, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestMachine test;
    // Old contents make the failing cases meaningful: out.dat must be emptied, or a program
    // reading it would take the last download for the new one.
    test.drive.WriteFile("out.dat", "left from before");
    answer = c.answer;
    asked = false;
    EXPECT_EQ(RunDownload(*test.machine, c.arguments, FakeTransport), c.status);
    // Tells a refused address from a failed transfer, which look the same in out.dat and in the
    // status.
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(test.drive.ReadFile("out.dat"), c.outDat);
  }
}

// Goes the whole way from a command line to out.dat. With no transport set the download fails like
// any other, leaving out.dat empty.
TEST(MachineDownloader, GetnetFetchesThroughTheHostsTransportOrFails) {
  const struct {
    const char* name;
    bool transport;
    std::string outDat;
  } cases[] = {
      {"the host's transport", true, "body"},
      {"no transport: no network", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryDrive drive;
    drive.WriteFile("getnet.exe", "builtin getnet\r\n");
    drive.WriteFile("out.dat", "left from before");
    MachineSettings settings = testing_support::TestSettings(drive.Root());
    // Declared before the machine because the transport captures it by reference and is called
    // while the command runs.
    std::vector<std::string> addresses;
    if (c.transport) {
      settings.download = [&addresses](const HttpAddress& address) -> std::optional<std::string> {
        addresses.push_back(address.text);
        return "body";
      };
    }
    Machine machine(settings);
    machine.RunCommand("getnet.exe http://host/x");
    EXPECT_EQ(drive.ReadFile("out.dat"), c.outDat);
    // One entry shows that the transport was called once, with the address as typed.
    EXPECT_EQ(addresses,
              c.transport ? std::vector<std::string>{"http://host/x"} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace rarido::platform
