// The shell palette: the file's bytes reach the DAC, written at the start of
// one vertical retrace with the index before every colour.

#include <gtest/gtest.h>

#include "platform/video.h"
#include "tests/shell/shell_rig.h"

namespace shell_testing {
namespace {

// Input status register of the VGA; bit 3 is set during the vertical retrace.
constexpr uint16_t kStatusPort = 0x3DA;
// Selects the DAC entry that the next data bytes are written to.
constexpr uint16_t kIndexPort = 0x3C8;
// Takes red, green and blue in turn, each as a 6-bit value.
constexpr uint16_t kDataPort = 0x3C9;

struct PortAccess {
  // False marks a read, whose value is what the port returned.
  bool write = false;
  uint16_t port = 0;
  uint8_t value = 0;
};

// Stands between the shell and the machine: it notes each access in order and passes it on, so the
// retrace timing and the DAC still behave as they do without it.
class RecordingPorts : public tarn::PortBus {
 public:
  explicit RecordingPorts(rarido::platform::Machine& machine) : machine_(machine) {}
  uint8_t In(uint16_t port) override {
    const uint8_t value = machine_.In(port);
    accesses.push_back({false, port, value});
    return value;
  }
  void Out(uint16_t port, uint8_t value) override {
    accesses.push_back({true, port, value});
    machine_.Out(port, value);
  }
  std::vector<PortAccess> accesses;

 private:
  // Not owned; the machine must outlive this object.
  rarido::platform::Machine& machine_;
};

// Builds a file of 256 entries of 4 bytes. Entries that are not named stay 0, which is black.
std::string PaletteWith(const std::vector<std::pair<int, std::array<uint8_t, 4>>>& entries) {
  std::string file(1024, '\0');
  for (const auto& [index, bytes] : entries) {
    for (int i = 0; i < 4; ++i) file[index * 4 + i] = static_cast<char>(bytes[i]);
  }
  return file;
}

TEST(ShellPalette, FileBytesReachTheDac) {
  ShellRig rig;
  rig.drive.WriteFile("colours.pal", PaletteWith({{0, {63, 0, 0, 0}},
                                                  {1, {0, 0, 63, 0}},
                                                  {2, {0, 63, 0, 0}},
                                                  {128, {10, 20, 30, 0}},
                                                  {255, {1, 2, 3, 0}}}));
  rig.shell->LoadShellPalette("colours.pal");
  EXPECT_EQ(rig.shell->paletteTable[0], 63);
  // The bytes of an entry are read with the lowest first, so the third byte, blue, is worth 65536.
  EXPECT_EQ(rig.shell->paletteTable[1], 63 * 65536);
  // This comes to 1971210, with red in the lowest byte.
  EXPECT_EQ(rig.shell->paletteTable[128], 10 + 256 * 20 + 65536 * 30);
  rig.shell->ApplyShellPalette();
  struct Case {
    int index;
    rarido::platform::Rgb dac;
  };
  for (const Case& c : {Case{0, {63, 0, 0}}, Case{1, {0, 0, 63}}, Case{2, {0, 63, 0}},
                        Case{128, {10, 20, 30}}, Case{255, {1, 2, 3}}, Case{3, {0, 0, 0}}}) {
    SCOPED_TRACE("entry " + std::to_string(c.index));
    EXPECT_EQ(rig.machine->video().DacEntry(c.index), c.dac);
  }
}

// Checks the recorded sequence: status reads until a retrace begins, then
// for every colour the index and three data bytes, with no further wait.
void ExpectOneRetraceThenAllColours(const std::vector<PortAccess>& accesses, const std::string& palette,
                                    bool retraceAtStart) {
  size_t at = 0;
  // When called during a retrace, the wait must first let that one pass; otherwise the writes
  // would start with only part of the retrace left.
  if (retraceAtStart) {
    ASSERT_FALSE(accesses.empty());
    EXPECT_TRUE(accesses[0].value & 8) << "the retrace in progress is seen first";
    while (at < accesses.size() && !accesses[at].write && (accesses[at].value & 8)) ++at;
  }
  const size_t clearStart = at;
  while (at < accesses.size() && !accesses[at].write && !(accesses[at].value & 8)) {
    EXPECT_EQ(accesses[at].port, kStatusPort);
    ++at;
  }
  EXPECT_GT(at, clearStart) << "the wait sees the retrace bit clear before it starts";
  // Ends this helper if no access is left, because the lines below index the list.
  ASSERT_LT(at, accesses.size());
  EXPECT_FALSE(accesses[at].write);
  EXPECT_EQ(accesses[at].port, kStatusPort);
  EXPECT_TRUE(accesses[at].value & 8) << "writing starts when the retrace begins";
  ++at;
  // Each colour takes one index write and three data writes, 1024 in all. A second wait would add
  // reads and change the count.
  ASSERT_EQ(accesses.size() - at, 256u * 4) << "only writes follow the one wait";
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE("colour " + std::to_string(i));
    const PortAccess* colour = &accesses[at + i * 4];
    EXPECT_TRUE(colour[0].write);
    EXPECT_EQ(colour[0].port, kIndexPort);
    EXPECT_EQ(colour[0].value, i);
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(colour[1 + c].write);
      EXPECT_EQ(colour[1 + c].port, kDataPort);
      // Only the first three bytes of an entry are sent; the fourth has no place in the DAC.
      EXPECT_EQ(colour[1 + c].value, static_cast<uint8_t>(palette[i * 4 + c]));
    }
  }
}

// Uses its own machine instead of the rig, because the recording ports have to be handed to the
// shell when it is built.
TEST(ShellPalette, OneRetraceWaitAndTheIndexBeforeEveryColour) {
  for (bool retraceAtStart : {false, true}) {
    SCOPED_TRACE(retraceAtStart ? "called during a retrace" : "called outside a retrace");
    testing_support::TemporaryDrive drive;
    auto machine = std::make_unique<rarido::platform::Machine>(testing_support::TestSettings(drive.Root()));
    rarido::Library lib(*machine);
    RecordingPorts ports(*machine);
    tarn::Shell shell(lib, &ports);
    drive.WriteFile("system/palette.pal", TestPaletteFile());
    shell.LoadShellPalette("system/palette.pal");
    // Move virtual time to the wanted phase of the retrace.
    while (((machine->In(kStatusPort) & 8) != 0) != retraceAtStart) {
    }
    // The loop above polled the machine directly, so its reads are not in the recorded list.
    shell.ApplyShellPalette();
    ExpectOneRetraceThenAllColours(ports.accesses, TestPaletteFile(), retraceAtStart);
    // Entry 255 of the test file has red 255 % 64 = 63, green 255 / 4 = 63 and blue 63 - 63 = 0.
    EXPECT_EQ(machine->video().DacEntry(255), (rarido::platform::Rgb{63, 63, 0}));
  }
}

TEST(ShellPalette, TheEmptyNameLeavesTheTable) {
  ShellRig rig;
  // A value unlike black, so that clearing the table would be noticed as well as loading into it.
  rig.shell->paletteTable.fill(0x030201);
  rig.shell->LoadShellPalette("");
  for (int32_t entry : rig.shell->paletteTable) ASSERT_EQ(entry, 0x030201);
}

TEST(ShellPalette, ShortOrMissingFilesGiveBlackBeyondTheirEnd) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    int32_t entry0;
  };
  for (const Case& c : {Case{"missing", std::nullopt, 0}, Case{"empty", std::string(), 0},
                        Case{"one entry", std::string("\x3f\x01\x02\x00", 4), 0x02013F},
                        Case{"six bytes", std::string("\x3f\x01\x02\x00\x05\x06", 6), 0x02013F}}) {
    SCOPED_TRACE(c.name);
    ShellRig rig;
    if (c.file) rig.drive.WriteFile("short.pal", *c.file);
    // Old contents that must not survive where the file has no bytes.
    rig.shell->paletteTable.fill(0x0A0A0A);
    rig.shell->LoadShellPalette("short.pal");
    EXPECT_EQ(rig.shell->paletteTable[0], c.entry0);
    // Bytes 5 and 6 of the six-byte file give 0x0605; the two bytes beyond its end count as 0.
    EXPECT_EQ(rig.shell->paletteTable[1], c.file && c.file->size() == 6 ? 0x0605 : 0);
    EXPECT_EQ(rig.shell->paletteTable[255], 0);
    // Probing a missing file leaves no empty file behind.
    EXPECT_EQ(rig.drive.Exists("short.pal"), c.file && !c.file->empty());
  }
}

TEST(ShellPalette, ComponentsAreSplitByTruncatingDivision) {
  ShellRig rig;
  // A fourth byte that is not 0 lies outside the format; the split still
  // takes blue as the value divided by 65536.
  rig.shell->paletteTable.fill(0);
  // Divided by 65536 this is 258, of which a byte keeps 2; green is 3 and red 4.
  rig.shell->paletteTable[7] = 0x01020304;
  rig.shell->ApplyShellPalette();
  EXPECT_EQ(rig.machine->video().DacEntry(7), (rarido::platform::Rgb{4, 3, 2}));
}

}  // namespace
}  // namespace shell_testing
